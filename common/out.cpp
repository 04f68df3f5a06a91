#include "common/out.h"

#include <cstring>

namespace pelk {

namespace {

// Out::print formats a text in a buffer of this size; a longer one goes to vfprintf.
constexpr std::size_t PRINTBUF = 256;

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

// Literal text, %s, and %d with at most a one-digit width are expanded here; at anything else the
// whole text is left to vsnprintf.
int vformat(char* buf, std::size_t size, const char* format, std::va_list args) {
  std::va_list again;
  va_copy(again, args);
  std::size_t n = 0;  // the length of the whole text, whether it fits or not
  auto add = [&](const char* text, std::size_t length) {
    for (std::size_t k = 0; k < length; ++k, ++n)
      if (n + 1 < size) buf[n] = text[k];
  };
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      add(p, 1);
    } else if (p[1] == 's') {
      ++p;
      const char* s = va_arg(args, const char*);
      if (!s) s = "(null)";
      add(s, std::strlen(s));
    } else if (p[1] == 'd' || (p[1] >= '1' && p[1] <= '9' && p[2] == 'd')) {
      const int width = p[1] == 'd' ? 0 : p[1] - '0';
      p += width == 0 ? 1 : 2;
      char digits[11];
      add(digits, static_cast<std::size_t>(decimal(digits, va_arg(args, int), width) - digits));
    } else {
      const int whole = std::vsnprintf(buf, size, format, again);
      va_end(again);
      return whole;
    }
  }
  va_end(again);
  if (size > 0) buf[n < size ? n : size - 1] = '\0';
  return static_cast<int>(n);
}

int format(char* buf, std::size_t size, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int n = vformat(buf, size, format, args);
  va_end(args);
  return n;
}

// The text is formatted in a buffer and handed to stdio in one piece; one too long for the buffer
// is left to vfprintf.
void Out::print(const char* format, ...) {
  if (!file_) return;
  char buf[PRINTBUF];
  std::va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int n = vformat(buf, sizeof buf, format, args);
  if (n >= 0 && n < static_cast<int>(sizeof buf))
    std::fwrite(buf, 1, static_cast<std::size_t>(n), file_);
  else
    std::vfprintf(file_, format, again);
  va_end(again);
  va_end(args);
}

void Out::put(const char* text) {
  if (file_) std::fputs(text, file_);
}

}  // namespace pelk
