// Pass 2: the object code, from the stored records and the final symbol values.
#include <cstdio>

#include "assembler/assembler.h"
#include "assembler/text.h"

namespace kivasm {

// A symbol that no data line and no label defined would encode as UNDEFINED: the first one ends
// the run before any object code is written.
void Assembler::checkUndefined() const {
  for (int i = 0; i < instructions_; i++) {
    const InstructionRecord& r = records_[i];
    for (const Operand& operand : r.operands) {
      if (operand.kind == OperandKind::Symbol && symbols_.value(operand.value) == UNDEFINED)
        throw Error::atLine("undefined symbol", r.line, symbols_.name(operand.value), "", 0);
    }
  }
}

// To standard output, or whole into the -o file.
void Assembler::writeObjectCode() {
  if (outputName_) {
    if (!objectFile_.open(outputName_)) throw Error::aboutFile("cannot create", outputName_);
    code_.sendTo(objectFile_.file());
  } else {
    code_.sendTo(out_);
  }
  writeLine(code_, "a", {start_});
  for (int i = 0; i < instructions_; i++) writeInstruction(records_[i]);
  writeLine(code_, "e", {});
  code_.flush();
  if (outputName_ && !objectFile_.commit()) throw Error::aboutFile("cannot write", outputName_);
}

void Assembler::writeInstruction(const InstructionRecord& record) {
  int32_t values[RECORD_OPERANDS];
  for (int k = 0; k < RECORD_OPERANDS; k++) values[k] = valueOf(record.operands[k]);
  writeRecord(code_, INSTRUCTIONS[record.operation].record(record.mode), values);
}

int32_t Assembler::valueOf(const Operand& operand) const {
  switch (operand.kind) {
    case OperandKind::Number:
      return operand.value;
    case OperandKind::Symbol:
      return symbols_.value(operand.value);
    case OperandKind::None:
      break;
  }
  return 0;
}

}  // namespace kivasm
