#include "assembler/instructions.h"

#include <string_view>


namespace kivasm {

namespace {

constexpr bool readsForm(const OperandShape& shape, OperandForm form) {
  for (int i = 0; i < shape.count; i++)
    if (shape.reads[i].form() == form) return true;
  return false;
}

// The modes pass 1 can give an instruction of this shape.
constexpr bool canGive(const OperandShape& shape, AddressingMode mode) {
  switch (mode) {
    case AddressingMode::Absolute:
    case AddressingMode::Displacement:
    case AddressingMode::Index:
    case AddressingMode::Immediate:
      return readsForm(shape, OperandForm::Memory);
    case AddressingMode::Registers:
    case AddressingMode::RegisterImmediate:
      return readsForm(shape, OperandForm::RegisterOrImmediate);
    case AddressingMode::Plain:
      return !readsForm(shape, OperandForm::Memory) &&
             !readsForm(shape, OperandForm::RegisterOrImmediate);
  }
  return false;
}

// Whether a record of the mode has the operand: a memory operand's register part only in the
// displacement and index forms.
constexpr bool hasOperand(const OperandShape& shape, AddressingMode mode, int operand) {
  for (int i = 0; i < shape.count; i++) {
    const OperandRead& read = shape.reads[i];
    if (read.operand == operand) return true;
    if (read.form() == OperandForm::Memory && read.operand + 1 == operand)
      return mode == AddressingMode::Displacement || mode == AddressingMode::Index;
  }
  return false;
}

// A record has the values its letter calls for, each a fixed number or an operand it has.
constexpr bool fieldsFit(const Instruction& row, AddressingMode mode) {
  const RecordForm& form = row.record(mode);
  const int count = form.letter == 'L' ? 2 : form.letter == 'D' ? 3 : form.letter == 'X' ? 4 : 0;
  if (form.fieldCount != count) return false;
  for (int i = 0; i < form.fieldCount; i++) {
    const Field& f = form.fields[i];
    if (f.isOperand && !hasOperand(row.shape, mode, f.value)) return false;
  }
  return true;
}

// Each row stands at its operation number, has a sequence of operand forms that pass 1 reads,
// reads each record operand at most once, and has a record for every mode its operands can give,
// with one exception that pass 1 refuses as an "immediate store": a memory operand written "#x"
// where the memory operand comes first (a store).
constexpr bool rowsAreSound() {
  for (int n = 0; n < INSTRUCTION_COUNT; n++) {
    const Instruction& row = INSTRUCTIONS[n];
    if (row.number != n || row.sequence() == FormSequence::Other) return false;
    bool filled[RECORD_OPERANDS] = {};
    for (int i = 0; i < row.shape.count; i++) {
      const OperandRead& read = row.shape.reads[i];
      const int last = read.operand + (read.form() == OperandForm::Memory ? 1 : 0);
      if (read.operand < 0 || last >= RECORD_OPERANDS) return false;
      for (int k = read.operand; k <= last; k++) {
        if (filled[k]) return false;
        filled[k] = true;
      }
    }
    for (int m = 0; m < ADDRESSING_MODES; m++) {
      const auto mode = static_cast<AddressingMode>(m);
      const bool refusedStore = mode == AddressingMode::Immediate &&
                                row.shape.reads[0].form() == OperandForm::Memory;
      if (row.record(mode).exists() && (!canGive(row.shape, mode) || !fieldsFit(row, mode)))
        return false;
      if (!row.record(mode).exists() && canGive(row.shape, mode) && !refusedStore) return false;
    }
  }
  return true;
}
static_assert(rowsAreSound());

static_assert(PREDEFINED_SYMBOLS < MAX_SYMBOL_STORES);

// No predefined name is given twice: the entry that storing one gives is the one a lookup finds.
constexpr bool predefinedNamesDiffer() {
  int same = 0;
  visitPredefinedNames([&](const char* name, int32_t) {
    visitPredefinedNames([&](const char* other, int32_t) {
      same += std::string_view(name) == std::string_view(other) ? 1 : 0;
    });
  });
  return same == PREDEFINED_SYMBOLS;
}
static_assert(predefinedNamesDiffer());

// "R" and the register number must fit a name.
static_assert(REGISTERS <= 100 && NAME_LENGTH >= 3);

}  // namespace

}  // namespace kivasm
