#include "common/out.h"

#include <cstdarg>
#include <cstring>

namespace pelk {

namespace {

// The formats of the programs hold literal text, %s, and %d with at most a one-digit width.
bool plain(const char* format) {
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    if (p[1] >= '1' && p[1] <= '9') ++p;
    if (p[1] != 'd' && (p[1] != 's' || p[0] != '%')) return false;
    ++p;
  }
  return true;
}

// Writes v at o as %d with the given width (0 to 9) writes it: the decimal digits, after a minus
// sign when it is negative, right-aligned with blanks. Returns the end of what it wrote: at most
// 11 characters.
char* decimal(char* o, int v, int width) {
  char digits[10];
  char* d = digits + sizeof digits;
  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  do {
    *--d = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  const int length = static_cast<int>(digits + sizeof digits - d) + (v < 0 ? 1 : 0);
  for (int k = length; k < width; ++k) *o++ = ' ';
  if (v < 0) *o++ = '-';
  while (d < digits + sizeof digits) *o++ = *d++;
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
    } else if (*++p != 's') {
      const int width = *p == 'd' ? 0 : *p++ - '0';
      room(11);
      o = decimal(o, va_arg(args, int), width);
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
