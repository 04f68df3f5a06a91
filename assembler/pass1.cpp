// Pass 1: data names, the start address, labels, and one record per instruction.
#include <cstdio>
#include <cstring>

#include "assembler/assembler.h"

namespace kivasm {

void Assembler::readProgram() {
  takeToken();  // the data-section command
  for (const char* t = takeToken(); !isCommand(t); t = takeToken()) {
    checkName(t);
    std::memcpy(dataName_.data(), t, std::strlen(t) + 1);
    const int32_t value = parseNumber(takeToken());
    symbols_.store(dataName_.data(), value);
  }
  location_ = start_ = parseNumber(takeToken());
  takeToken();  // the code-section command
  for (const char* t = takeToken(); !isCommand(t); t = takeToken()) {
    if (t[0] == ':') {
      checkName(t + 1);
      symbols_.define(t + 1, location_);
      continue;
    }
    readInstruction(t);
    if (location_ == INT32_MAX) error("address out of range");
    location_++;
  }
}

// A mnemonic is any name whose value is an operation number; its operands are read as its row
// says.
void Assembler::readInstruction(const char* mnemonic) {
  const int32_t line = reader_.lineNumber();
  if (line == instructionEnd_ && line != lineWarnedOfInstructions_) {
    lineWarnedOfInstructions_ = line;  // once a line: the first of its further instructions
    if (line == mnemonicLine_)
      warn(line, "%s follows the operands of %s on this line: it is read as another instruction",
           mnemonic, mnemonic_.data());
    else
      warn(line,
           "%s follows the operands of %s (line %d) on this line: it is read as another "
           "instruction",
           mnemonic, mnemonic_.data(), mnemonicLine_);
  }
  checkName(mnemonic);
  const int32_t number = symbols_.valueOf(mnemonic);
  if (number < 0) error("undefined op");
  if (number >= INSTRUCTION_COUNT) error("undefine op");
  if (instructions_ == MAX_INSTRUCTIONS) error("too many instructions");

  std::memcpy(mnemonic_.data(), mnemonic, std::strlen(mnemonic) + 1);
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
  code_[instructions_++] = record;
  instructionEnd_ = record.line;
}

void Assembler::warnOfOperandLines(int32_t lastLine) const {
  char held[NUMBER_TEXT + 1] = "none";
  if (operandTokensOnLine_ > 0) std::snprintf(held, sizeof held, "%d", operandTokensOnLine_);
  const char* plural = operandTokens_ == 1 ? "" : "s";
  if (lastLine == firstOtherLine_)
    warn(mnemonicLine_, "%s takes %d operand%s but its line holds %s: it reads on into line %d",
         mnemonic_.data(), operandTokens_, plural, held, lastLine);
  else
    warn(mnemonicLine_,
         "%s takes %d operand%s but its line holds %s: it reads on into lines %d to %d",
         mnemonic_.data(), operandTokens_, plural, held, firstOtherLine_, lastLine);
}

Operand Assembler::readPlain() { return operandOf(takeOperandToken()); }

// A memory operand: "#" immediate, "@" displacement then base register, "+" first index register
// then second, or else an absolute address. The register of the two-token forms goes into the
// operand after it.
void Assembler::readMemory(InstructionRecord& record, int operand) {
  const char* t = takeOperandToken();
  switch (t[0]) {
    case '#':
      record.mode = AddressingMode::Immediate;
      record.operands[operand] = operandOf(t + 1);
      break;
    case '@':
      record.mode = AddressingMode::Displacement;
      record.operands[operand] = operandOf(t + 1);
      record.operands[operand + 1] = readPlain();
      break;
    case '+':
      record.mode = AddressingMode::Index;
      record.operands[operand] = operandOf(t + 1);
      record.operands[operand + 1] = readPlain();
      break;
    default:
      record.mode = AddressingMode::Absolute;
      record.operands[operand] = operandOf(t);
      break;
  }
}

void Assembler::readRegisterOrImmediate(InstructionRecord& record, int operand) {
  const char* t = takeOperandToken();
  const bool immediate = t[0] == '#';
  record.mode = immediate ? AddressingMode::RegisterImmediate : AddressingMode::Registers;
  record.operands[operand] = operandOf(immediate ? t + 1 : t);
}

Operand Assembler::operandOf(const char* text) {
  if (isNumber(text)) return {OperandKind::Number, parseNumber(text)};
  checkName(text);
  return {OperandKind::Symbol, symbols_.install(text)};
}

int32_t Assembler::parseNumber(const char* text) {
  int32_t v = 0;
  if (!parseDecimal(text, v)) error("number out of range");
  return v;
}

void Assembler::checkName(const char* name) {
  if (std::strlen(name) > NAME_LENGTH) error("name too long");
}

// The next token, kept in token_; the end of the input is an error wherever pass 1 takes a token.
const char* Assembler::takeToken() {
  const char* t = reader_.next();
  if (!t) error(reader_.failed() ? "cannot read input" : "unexpected end of input");
  std::memcpy(token_.data(), t, static_cast<std::size_t>(reader_.tokenLength()) + 1);
  return token_.data();
}

const char* Assembler::takeOperandToken() {
  const char* t = takeToken();
  const int32_t line = reader_.lineNumber();
  operandTokens_++;
  if (line == mnemonicLine_)
    operandTokensOnLine_++;
  else if (firstOtherLine_ == 0)
    firstOtherLine_ = line;
  return t;
}

}  // namespace kivasm
