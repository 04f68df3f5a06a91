// The Kiv instruction set as the assembler knows it: one row per instruction, with its mnemonic,
// its operation number, the operands it reads and the object-code record each addressing mode
// becomes. Pass 1 reads operands by the row, pass 2 writes records by it, and the mnemonics enter
// the symbol table from it. Adding an instruction is adding a row.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "common/contract.h"

namespace kivasm {

class SymbolTable;

// How an instruction's operands were written; it picks the record pass 2 writes.
enum class AddressingMode : uint8_t {
  Absolute,           // memory operand: an address (a number or a symbol)
  Displacement,       // memory operand: "@" displacement, then the base register
  Index,              // memory operand: "+" first register, then the second
  Immediate,          // memory operand: "#" value
  Registers,          // third operand: a register
  RegisterImmediate,  // third operand: "#" value
  Plain,              // every operand a plain number or symbol: jumps, shifts, traps
};
constexpr int ADDRESSING_MODES = static_cast<int>(AddressingMode::Plain) + 1;

// What an operand token is written as.
enum class OperandForm : uint8_t {
  Plain,                // one token: a number or a symbol
  Memory,               // "#x", "@x BASE", "+x SECOND" or an address; sets the mode
  RegisterOrImmediate,  // "#x" or a register; sets the mode
};

// An instruction record holds three operands; a memory operand fills its own and, in the
// displacement and index forms, the next one with its register.
constexpr int RECORD_OPERANDS = 3;

// One operand an instruction reads, in source order: its form and the record operand it fills.
struct OperandRead {
  OperandForm form;
  int8_t operand;
};

// The operands of an instruction, in the order they stand in the source.
struct OperandShape {
  std::array<OperandRead, RECORD_OPERANDS> reads{};
  int8_t count = 0;
};

constexpr OperandShape shapeOf(std::initializer_list<OperandRead> reads) {
  OperandShape s;
  for (OperandRead r : reads) s.reads[s.count++] = r;
  return s;
}

constexpr OperandShape REGISTER_THEN_MEMORY =
    shapeOf({{OperandForm::Plain, 0}, {OperandForm::Memory, 1}});
constexpr OperandShape MEMORY_THEN_REGISTER =
    shapeOf({{OperandForm::Memory, 1}, {OperandForm::Plain, 0}});
constexpr OperandShape ONE_PLAIN = shapeOf({{OperandForm::Plain, 0}});
constexpr OperandShape TWO_PLAIN = shapeOf({{OperandForm::Plain, 0}, {OperandForm::Plain, 1}});
constexpr OperandShape TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE = shapeOf(
    {{OperandForm::Plain, 0}, {OperandForm::Plain, 1}, {OperandForm::RegisterOrImmediate, 2}});

// A value of an object-code record: one of the record's operands, resolved, or a fixed number.
struct Field {
  bool isOperand;
  int32_t value;  // the operand (0 to 2), or the number
};
constexpr Field A1{true, 0}, A2{true, 1}, A3{true, 2}, ZERO{false, 0};

// The machine opcode of every "X" record; its last value is a function code.
constexpr int32_t EXTENDED_OPCODE = 31;
constexpr int RECORD_FIELDS = 4;  // the most values after the opcode ("X": three and a function)

// An object-code record: its letter and machine opcode, then its values.
struct RecordForm {
  char letter = '\0';  // 'L', 'D' or 'X'; '\0': no record
  int32_t opcode = 0;
  std::array<Field, RECORD_FIELDS> fields{};
  int8_t fieldCount = 0;

  constexpr bool exists() const { return letter != '\0'; }
};

constexpr RecordForm L(int32_t opcode, Field a, Field b) { return {'L', opcode, {a, b}, 2}; }
constexpr RecordForm D(int32_t opcode, Field a, Field b, Field c) {
  return {'D', opcode, {a, b, c}, 3};
}
constexpr RecordForm X(Field a, Field b, Field c, int32_t function) {
  return {'X', EXTENDED_OPCODE, {a, b, c, Field{false, function}}, 4};
}
constexpr RecordForm NO_RECORD{};

using RecordForms = std::array<RecordForm, ADDRESSING_MODES>;

constexpr RecordForms memoryRecords(RecordForm absolute, RecordForm displacement, RecordForm index,
                                    RecordForm immediate) {
  RecordForms forms{};
  forms[static_cast<int>(AddressingMode::Absolute)] = absolute;
  forms[static_cast<int>(AddressingMode::Displacement)] = displacement;
  forms[static_cast<int>(AddressingMode::Index)] = index;
  forms[static_cast<int>(AddressingMode::Immediate)] = immediate;
  return forms;
}
constexpr RecordForms arithmeticRecords(RecordForm registers, RecordForm immediate) {
  RecordForms forms{};
  forms[static_cast<int>(AddressingMode::Registers)] = registers;
  forms[static_cast<int>(AddressingMode::RegisterImmediate)] = immediate;
  return forms;
}
constexpr RecordForms plainRecord(RecordForm plain) {
  RecordForms forms{};
  forms[static_cast<int>(AddressingMode::Plain)] = plain;
  return forms;
}

struct Instruction {
  const char* mnemonic;
  const char* secondMnemonic;  // another name for the same row, or nullptr
  int32_t number;              // the operation number: the mnemonic's value, the row's position
  OperandShape shape;
  RecordForms records;  // by addressing mode

  constexpr const RecordForm& record(AddressingMode mode) const {
    return records[static_cast<int>(mode)];
  }
};

// In the displacement forms the base register (A3) comes before the displacement (A2).
constexpr Instruction INSTRUCTIONS[] = {
    {"LD", nullptr, 0, REGISTER_THEN_MEMORY,
     memoryRecords(L(0, A1, A2), D(1, A1, A3, A2), X(A1, A2, A3, 9), L(2, A1, A2))},
    {"ST", nullptr, 1, MEMORY_THEN_REGISTER,
     memoryRecords(L(3, A1, A2), D(4, A1, A3, A2), X(A1, A2, A3, 10), NO_RECORD)},
    {"JMP", nullptr, 2, TWO_PLAIN, plainRecord(L(5, A1, A2))},
    {"JAL", nullptr, 3, TWO_PLAIN, plainRecord(L(6, A1, A2))},
    {"JR", nullptr, 4, ONE_PLAIN, plainRecord(X(A1, ZERO, ZERO, 11))},
    {"ADD", nullptr, 5, TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE,
     arithmeticRecords(X(A1, A2, A3, 0), D(7, A1, A2, A3))},
    {"SUB", nullptr, 6, TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE,
     arithmeticRecords(X(A1, A2, A3, 1), D(8, A1, A2, A3))},
    {"MUL", nullptr, 7, TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE,
     arithmeticRecords(X(A1, A2, A3, 2), D(9, A1, A2, A3))},
    {"DIV", nullptr, 8, TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE,
     arithmeticRecords(X(A1, A2, A3, 3), D(10, A1, A2, A3))},
    {"AND", nullptr, 9, TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE,
     arithmeticRecords(X(A1, A2, A3, 4), D(11, A1, A2, A3))},
    {"OR", "MOV", 10, TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE,
     arithmeticRecords(X(A1, A2, A3, 5), D(12, A1, A2, A3))},
    {"XOR", nullptr, 11, TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE,
     arithmeticRecords(X(A1, A2, A3, 6), D(13, A1, A2, A3))},
    {"SHL", nullptr, 12, TWO_PLAIN, plainRecord(X(A1, A2, ZERO, 7))},
    {"SHR", nullptr, 13, TWO_PLAIN, plainRecord(X(A1, A2, ZERO, 8))},
    {"TRAP", nullptr, 14, TWO_PLAIN, plainRecord(X(A1, A2, ZERO, 12))},
};
constexpr int INSTRUCTION_COUNT = sizeof INSTRUCTIONS / sizeof INSTRUCTIONS[0];

// The other predefined names; each one's value is its position.
constexpr const char* CONDITIONS[] = {"ALWAYS", "EQ", "NEQ", "LT", "LE", "GE", "GT"};
constexpr const char* TRAPS[] = {"STOP", "PRINT", "PRINTC", "NEW"};
// Registers are named "R0" to "R31".
constexpr int REGISTERS = pelk::KIV_REGISTERS;

// Enters the mnemonics (each row's first, then the second names, in row order), the registers,
// the conditions and the traps into the symbol table, in that order.
void enterPredefinedSymbols(SymbolTable& symbols);

}  // namespace kivasm
