#include "assembler/text.h"

#include "assembler/instructions.h"

namespace kivasm {

namespace {

// The longest line: a letter, then the opcode and the record's values, each after a blank, then
// the line feed.
constexpr int LINE_TEXT = 1 + (1 + NUMBER_TEXT) * (1 + RECORD_FIELDS) + 1;
static_assert(LINE_TEXT <= TextOutput::MOST);

}  // namespace

void writeLine(TextOutput& out, const char* head, std::initializer_list<int32_t> values) {
  const std::size_t n = std::strlen(head);
  char* o = out.room(n + (1 + NUMBER_TEXT) * values.size() + 1);
  std::memcpy(o, head, n);
  o += n;
  for (int32_t v : values) {
    *o++ = ' ';
    o = putDecimal(o, v);
  }
  *o++ = '\n';
  out.done(o);
}

void writeRecord(TextOutput& out, const RecordForm& form, const int32_t* operands) {
  char* o = out.room(LINE_TEXT);
  *o++ = form.letter;
  *o++ = ' ';
  o = putDecimal(o, form.opcode);
  for (int i = 0; i < form.fieldCount; i++) {
    const Field& f = form.fields[i];
    *o++ = ' ';
    o = putDecimal(o, f.isOperand ? operands[f.value] : f.value);
  }
  *o++ = '\n';
  out.done(o);
}

}  // namespace kivasm
