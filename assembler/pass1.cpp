// Pass 1: data names, the start address, labels, and one record per instruction.
#include <cstdio>
#include <cstring>

#include "assembler/assembler.h"

namespace kivasm {

namespace {

// The number of a register name as the predefined names are written, "R0" to "R31"; else -1.
int registerNumber(Assembler::Token name) {
  if (name.length < 2 || name.length > 3 || name.text[0] != 'R') return -1;
  if (name.length == 3 && name.text[1] == '0') return -1;  // "R05" is another name
  int r = 0;
  for (int i = 1; i < name.length; i++) {
    const char c = name.text[i];
    if (c < '0' || c > '9') return -1;
    r = r * 10 + (c - '0');
  }
  return r < REGISTERS ? r : -1;
}

}  // namespace

void Assembler::readProgram() {
  takeToken();  // the data-section command
  for (Token t = takeToken(); !isCommand(t.text); t = takeToken()) {
    checkName(t.length);
    std::memcpy(dataName_.data(), t.text, static_cast<std::size_t>(t.length) + 1);
    const int32_t value = parseNumber(takeToken().text);
    symbols_.store(dataName_.data(), value);
  }
  location_ = start_ = parseNumber(takeToken().text);
  takeToken();  // the code-section command
  for (Token t = takeToken(); !isCommand(t.text); t = takeToken()) {
    if (t.text[0] == ':') {
      checkName(t.length - 1);
      symbols_.define(t.text + 1, location_);
      continue;
    }
    readInstruction(t);
    if (location_ == INT32_MAX) error("address out of range");
    location_++;
  }
}

// A mnemonic is any name whose value is an operation number; its operands are read as its row
// says.
void Assembler::readInstruction(Token mnemonic) {
  const int32_t line = reader_.lineNumber();
  if (line == instructionEnd_ && line != lineWarnedOfInstructions_) {
    lineWarnedOfInstructions_ = line;  // once a line: the first of its further instructions
    warnOfInstructionAfter(mnemonic, line);
  }
  checkName(mnemonic.length);
  const int slot = symbols_.find(mnemonic.text);
  const int32_t number = slot < 0 ? -1 : symbols_.value(slot);
  if (number < 0) error("undefined op");
  if (number >= INSTRUCTION_COUNT) error("undefine op");
  if (instructions_ == MAX_INSTRUCTIONS) error("too many instructions");

  mnemonicSlot_ = slot;
  mnemonicLine_ = line;
  operandTokens_ = operandTokensOnLine_ = 0;
  firstOtherLine_ = 0;
  const Instruction& row = INSTRUCTIONS[number];
  InstructionRecord record{};
  record.operation = static_cast<uint8_t>(number);
  record.mode = AddressingMode::Plain;
  for (int i = 0; i < row.shape.count; i++) {
    const OperandRead& read = row.shape.reads[i];
    switch (read.form) {
      case OperandForm::Plain:
        record.operands[read.operand] = readPlain();
        break;
      case OperandForm::Memory:
        readMemory(record, read.operand);
        // The one mode that a row leaves without a record (see instructions.cpp).
        if (!row.record(record.mode).exists()) error("immediate store");
        break;
      case OperandForm::RegisterOrImmediate:
        readRegisterOrImmediate(record, read.operand);
        break;
    }
  }
  record.line = reader_.lineNumber();
  if (firstOtherLine_ != 0) warnOfOperandLines(record.line);
  records_[instructions_++] = record;
  instructionEnd_ = record.line;
}

void Assembler::warnOfInstructionAfter(Token mnemonic, int32_t line) const {
  const char* before = symbols_.name(mnemonicSlot_);
  if (line == mnemonicLine_)
    warn(line, "%s follows the operands of %s on this line: it is read as another instruction",
         mnemonic.text, before);
  else
    warn(line,
         "%s follows the operands of %s (line %d) on this line: it is read as another "
         "instruction",
         mnemonic.text, before, mnemonicLine_);
}

void Assembler::warnOfOperandLines(int32_t lastLine) const {
  char held[NUMBER_TEXT + 1] = "none";
  if (operandTokensOnLine_ > 0) std::snprintf(held, sizeof held, "%d", operandTokensOnLine_);
  const char* mnemonic = symbols_.name(mnemonicSlot_);
  const char* plural = operandTokens_ == 1 ? "" : "s";
  if (lastLine == firstOtherLine_)
    warn(mnemonicLine_, "%s takes %d operand%s but its line holds %s: it reads on into line %d",
         mnemonic, operandTokens_, plural, held, lastLine);
  else
    warn(mnemonicLine_,
         "%s takes %d operand%s but its line holds %s: it reads on into lines %d to %d",
         mnemonic, operandTokens_, plural, held, firstOtherLine_, lastLine);
}

Operand Assembler::readPlain() { return operandOf(takeOperandToken()); }

// A memory operand: "#" immediate, "@" displacement then base register, "+" first index register
// then second, or else an absolute address. The register of the two-token forms goes into the
// operand after it.
void Assembler::readMemory(InstructionRecord& record, int operand) {
  const Token t = takeOperandToken();
  const Token rest = {t.text + 1, t.length - 1};
  switch (t.text[0]) {
    case '#':
      record.mode = AddressingMode::Immediate;
      record.operands[operand] = operandOf(rest);
      break;
    case '@':
      record.mode = AddressingMode::Displacement;
      record.operands[operand] = operandOf(rest);
      record.operands[operand + 1] = readPlain();
      break;
    case '+':
      record.mode = AddressingMode::Index;
      record.operands[operand] = operandOf(rest);
      record.operands[operand + 1] = readPlain();
      break;
    default:
      record.mode = AddressingMode::Absolute;
      record.operands[operand] = operandOf(t);
      break;
  }
}

void Assembler::readRegisterOrImmediate(InstructionRecord& record, int operand) {
  const Token t = takeOperandToken();
  const bool immediate = t.text[0] == '#';
  record.mode = immediate ? AddressingMode::RegisterImmediate : AddressingMode::Registers;
  record.operands[operand] = operandOf(immediate ? Token{t.text + 1, t.length - 1} : t);
}

Operand Assembler::operandOf(Token text) {
  if (isNumber(text.text)) return {OperandKind::Number, parseNumber(text.text)};
  checkName(text.length);
  return {OperandKind::Symbol, slotOf(text)};
}

// The symbol table's slot for an operand name, stored first when absent. A register name is the
// most frequent operand; its slot, that of its predefined entry, never changes.
int Assembler::slotOf(Token name) {
  const int r = registerNumber(name);
  return r >= 0 ? registerSlots_[r] : symbols_.install(name.text);
}

int32_t Assembler::parseNumber(const char* text) {
  int32_t v = 0;
  if (!parseDecimal(text, v)) error("number out of range");
  return v;
}

void Assembler::checkName(int length) {
  if (length > NAME_LENGTH) error("name too long");
}

// The end of the input is an error wherever pass 1 takes a token.
Assembler::Token Assembler::takeToken() {
  const char* t = reader_.next();
  if (!t) error(reader_.failed() ? "cannot read input" : "unexpected end of input");
  return {t, reader_.tokenLength()};
}

Assembler::Token Assembler::takeOperandToken() {
  const Token t = takeToken();
  const int32_t line = reader_.lineNumber();
  operandTokens_++;
  if (line == mnemonicLine_)
    operandTokensOnLine_++;
  else if (firstOtherLine_ == 0)
    firstOtherLine_ = line;
  return t;
}

}  // namespace kivasm
