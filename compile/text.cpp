/*
 * Copies the bytes of a name or token into the object's own buffer, escaping control bytes so that
 * a message stays on one line.
 */
#include "compile/text.h"

#include <cstring>

namespace pelkc {

Printable::Printable(const char* text, int length, bool quoted) {
  // The longest result is four characters for each byte, two quotes and the NUL: exactly the
  // buffer.
  char* o = text_;
  if (quoted) *o++ = '\'';
  for (int k = 0; k < length && k < NAME_FIELD; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c == '\r') {
      *o++ = '\\';
      *o++ = 'r';
    } else if (c < ' ' || c == 127) {
      constexpr char hex[] = "0123456789abcdef";
      *o++ = '\\';
      *o++ = 'x';
      *o++ = hex[c >> 4];
      *o++ = hex[c & 15];
    } else {
      *o++ = static_cast<char>(c);
    }
  }
  if (quoted) *o++ = '\'';
  *o = '\0';
}

Printable::Printable(const char* name) : Printable(name, static_cast<int>(std::strlen(name))) {}

}  // namespace pelkc
