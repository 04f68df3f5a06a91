#include "assembler/text.h"

#include <cstring>

namespace kivasm {

char* putDecimal(char* o, int32_t v, int width) {
  char digits[10];
  char* d = digits + sizeof digits;
  uint32_t u = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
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

void putRecord(std::FILE* out, const char* head, std::initializer_list<int32_t> values) {
  char line[64];  // the longest record: "X 31" and four numbers of at most 11 characters
  const std::size_t n = std::strlen(head);
  std::memcpy(line, head, n);
  char* o = line + n;
  for (int32_t v : values) {
    *o++ = ' ';
    o = putDecimal(o, v);
  }
  *o++ = '\n';
  std::fwrite(line, 1, static_cast<std::size_t>(o - line), out);
}

}  // namespace kivasm
