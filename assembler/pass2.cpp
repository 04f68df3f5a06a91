// Pass 2: the object code, from the stored records and the final symbol values.
#include <cstring>

#include "assembler/assembler.h"

namespace kivasm {

namespace {

int32_t valueOf(const InstructionRecord& record, int operand, const SymbolTable& symbols) {
  const int32_t v = record.values[operand];
  return record.isSymbol(operand) ? symbols.value(v) : v;
}

// The longest record: a letter, then the opcode and the record's values, each after a blank,
// then the line feed. Records are put together by hand, which costs far less than a printf call
// for each.
constexpr int RECORD_TEXT = 1 + (1 + pelk::DECIMAL_LENGTH) * (1 + RECORD_FIELDS) + 1;
static_assert(RECORD_TEXT <= pelk::Out::MOST_ROOM);

// A blank and the value in decimal.
[[gnu::always_inline]] inline char* writeField(char* o, int32_t value) {
  *o++ = ' ';
  return pelk::writeDecimal(o, value);
}

}  // namespace

// A symbol that no data line and no label defined has no value to encode: the first one ends the
// run before any object code is written. Every name an operand uses before it is defined was
// noted at that first use, so when each of those is defined by now, no record needs a look.
void Assembler::checkUndefined() {
  bool allDefined = true;
  for (int u = 0; u < firstUseCount_ && allDefined; u++)
    allDefined = symbols_.isDefined(firstUses_[u].slot);
  if (allDefined) return;
  for (int i = 0; i < instructions_; i++) {
    const InstructionRecord& r = records_[i];
    for (int k = 0; k < RECORD_OPERANDS; k++) {
      if (r.isSymbol(k) && !symbols_.isDefined(r.values[k])) undefinedSymbol(r.values[k]);
    }
  }
}

// To standard output, or whole into the -o file.
void Assembler::writeObjectCode() {
  if (outputName_) {
    if (!objectFile_.open(outputName_))
      throw fileError("cannot create", outputName_, objectFile_.reason());
    code_.setFile(objectFile_.file());
  } else {
    code_.setFile(out_);
    codeToStandardOutput_ = true;
  }
  code_.print("a %d\n", start_);
  for (int i = 0; i < instructions_; i++) writeInstruction(records_[i]);
  code_.write("e\n", 2);
  code_.flush();
  if (outputName_) {
    code_.setFile(nullptr);
    if (!objectFile_.commit(code_.error()))
      throw fileError("cannot write", outputName_, objectFile_.reason());
  }
}

// The record of the instruction's form, each operand field resolved as it is written.
void Assembler::writeInstruction(const InstructionRecord& record) {
  const RecordForm& form = INSTRUCTIONS[record.operation].record(record.mode);
  char* o = code_.room(RECORD_TEXT);
  *o++ = form.letter;
  o = writeField(o, form.opcode);
  for (int i = 0; i < form.fieldCount; i++) {
    const Field& f = form.fields[i];
    o = writeField(o, f.isOperand ? valueOf(record, f.value, symbols_) : f.value);
  }
  *o++ = '\n';
  code_.done(o);
}

}  // namespace kivasm
