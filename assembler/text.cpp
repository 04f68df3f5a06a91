#include "assembler/text.h"

#include <cstring>

#include "assembler/instructions.h"

namespace kivasm {

namespace {

// The longest line: a letter, then the opcode and the record's values, each after a blank, then
// the line feed.
constexpr int LINE_TEXT = 1 + (1 + NUMBER_TEXT) * (1 + RECORD_FIELDS) + 1;

}  // namespace

char* putDecimal(char* o, int32_t v, int width) {
  char digits[NUMBER_TEXT];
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

void writeLine(std::FILE* out, const char* head, std::initializer_list<int32_t> values) {
  char line[LINE_TEXT];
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

void writeRecord(std::FILE* out, const RecordForm& form, const int32_t* operands) {
  char line[LINE_TEXT];
  char* o = line;
  *o++ = form.letter;
  *o++ = ' ';
  o = putDecimal(o, form.opcode);
  for (int i = 0; i < form.fieldCount; i++) {
    const Field& f = form.fields[i];
    *o++ = ' ';
    o = putDecimal(o, f.isOperand ? operands[f.value] : f.value);
  }
  *o++ = '\n';
  std::fwrite(line, 1, static_cast<std::size_t>(o - line), out);
}

}  // namespace kivasm
