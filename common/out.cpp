#include "common/out.h"

#include <cstdarg>
#include <cstring>

namespace pelk {

namespace {

// The formats of the programs hold literal text, %d and %s and nothing else.
bool plain(const char* format) {
  for (const char* p = format; *p != '\0'; ++p)
    if (*p == '%' && *++p != 'd' && *p != 's') return false;
  return true;
}

// Writes the decimal digits of v at o, with a minus sign when it is negative, as %d writes them,
// and returns the end of what it wrote: at most 11 characters.
char* decimal(char* o, int v) {
  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  if (v < 0) *o++ = '-';
  char digits[10];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  while (k > 0) *o++ = digits[--k];
  return o;
}

}  // namespace

// vfprintf costs several times more than the text it writes for the short lines printed here, so
// the plain formats are expanded by hand, to the same bytes, and handed to stdio in one piece (or
// a few, for a text longer than the buffer).
void Out::print(const char* format, ...) {
  if (!file_) return;
  va_list args;
  va_start(args, format);
  if (!plain(format)) {
    std::vfprintf(file_, format, args);
    va_end(args);
    return;
  }
  char buf[256];
  char* const full = buf + sizeof buf;
  char* o = buf;
  auto room = [&](std::size_t n) {
    if (full - o < static_cast<std::ptrdiff_t>(n)) {
      std::fwrite(buf, 1, static_cast<std::size_t>(o - buf), file_);
      o = buf;
    }
  };
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      room(1);
      *o++ = *p;
    } else if (*++p == 'd') {
      room(11);
      o = decimal(o, va_arg(args, int));
    } else {
      const char* s = va_arg(args, const char*);
      for (s = s ? s : "(null)"; *s != '\0'; ++s) {
        room(1);
        *o++ = *s;
      }
    }
  }
  std::fwrite(buf, 1, static_cast<std::size_t>(o - buf), file_);
  va_end(args);
}

void Out::put(const char* text) {
  if (file_) std::fputs(text, file_);
}

}  // namespace pelk
