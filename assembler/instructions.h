// The Kiv instruction set as the assembler knows it: one row per instruction, with its mnemonic,
// its operation number, the operands it reads and the object-code record each addressing mode
// becomes. Pass 1 reads operands by the row, pass 2 writes records by it, and the mnemonics enter
// the symbol table from it. Adding an instruction is adding a row.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "assembler/hash.h"
#include "common/contract.h"
#include "common/out.h"

namespace kivasm {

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

// What an operand token is written as: it decides how pass 1 reads the token.
enum class OperandForm : uint8_t {
  Plain,                // one token: a number or a symbol
  Memory,               // "#x", "@x BASE", "+x SECOND" or an address; sets the mode
  RegisterOrImmediate,  // "#x" or a register; sets the mode
};

// What an operand stands for. Plain operands are not checked against their role (any symbol or
// number is taken); the role names the operand in messages and gives its form.
enum class OperandRole : uint8_t {
  Register,             // plain: R0 to R31, or a number
  Condition,            // plain: ALWAYS, EQ, NEQ, LT, LE, GE or GT
  Target,               // plain: where to jump, normally a label
  TrapName,             // plain: STOP, PRINT, PRINTC or NEW
  Memory,               // a memory operand
  RegisterOrImmediate,  // a register, or "#" and a value
};

constexpr OperandForm formOf(OperandRole role) {
  switch (role) {
    case OperandRole::Memory:
      return OperandForm::Memory;
    case OperandRole::RegisterOrImmediate:
      return OperandForm::RegisterOrImmediate;
    default:
      return OperandForm::Plain;
  }
}

// An instruction record holds three operands; a memory operand fills its own and, in the
// displacement and index forms, the next one with its register.
constexpr int RECORD_OPERANDS = 3;

// One operand an instruction reads, in source order: its role and the record operand it fills.
struct OperandRead {
  OperandRole role;
  int8_t operand;

  constexpr OperandForm form() const { return formOf(role); }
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
    shapeOf({{OperandRole::Register, 0}, {OperandRole::Memory, 1}});
constexpr OperandShape MEMORY_THEN_REGISTER =
    shapeOf({{OperandRole::Memory, 1}, {OperandRole::Register, 0}});
constexpr OperandShape CONDITION_THEN_TARGET =
    shapeOf({{OperandRole::Condition, 0}, {OperandRole::Target, 1}});
constexpr OperandShape REGISTER_THEN_TARGET =
    shapeOf({{OperandRole::Register, 0}, {OperandRole::Target, 1}});
constexpr OperandShape ONE_REGISTER = shapeOf({{OperandRole::Register, 0}});
constexpr OperandShape TWO_REGISTERS =
    shapeOf({{OperandRole::Register, 0}, {OperandRole::Register, 1}});
constexpr OperandShape TRAP_THEN_REGISTER =
    shapeOf({{OperandRole::TrapName, 0}, {OperandRole::Register, 1}});
constexpr OperandShape TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE =
    shapeOf({{OperandRole::Register, 0},
             {OperandRole::Register, 1},
             {OperandRole::RegisterOrImmediate, 2}});

// The forms of an instruction's operands in source order, as one value: pass 1 reads the
// operands of each with straight-line code, chosen once an instruction.
enum class FormSequence : uint8_t {
  Plain,
  PlainPlain,
  PlainMemory,
  MemoryPlain,
  PlainPlainRegisterOrImmediate,
  Other,  // no row has it
};

constexpr FormSequence sequenceOf(const OperandShape& shape) {
  const auto formAt = [&](int i) { return shape.reads[i].form(); };
  const auto plain = [&](int i) { return formAt(i) == OperandForm::Plain; };
  switch (shape.count) {
    case 1:
      if (plain(0)) return FormSequence::Plain;
      break;
    case 2:
      if (plain(0) && plain(1)) return FormSequence::PlainPlain;
      if (plain(0) && formAt(1) == OperandForm::Memory) return FormSequence::PlainMemory;
      if (formAt(0) == OperandForm::Memory && plain(1)) return FormSequence::MemoryPlain;
      break;
    case 3:
      if (plain(0) && plain(1) && formAt(2) == OperandForm::RegisterOrImmediate)
        return FormSequence::PlainPlainRegisterOrImmediate;
      break;
  }
  return FormSequence::Other;
}

// How messages name an operand of the role: "a register", "a memory operand".
constexpr const char* roleName(OperandRole role) {
  switch (role) {
    case OperandRole::Register:
      return "a register";
    case OperandRole::Condition:
      return "a condition";
    case OperandRole::Target:
      return "a target";
    case OperandRole::TrapName:
      return "a trap name";
    case OperandRole::Memory:
      return "a memory operand";
    case OperandRole::RegisterOrImmediate:
      return "a register or #value";
  }
  return "";
}

// A value of an object-code record: one of the record's operands, resolved, or a fixed number.
struct Field {
  bool isOperand;
  int32_t value;  // the operand (0 to 2), or the number
};
constexpr Field OPERAND_1{true, 0}, OPERAND_2{true, 1}, OPERAND_3{true, 2};
constexpr Field FIXED_ZERO{false, 0};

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

// "L opcode a b"
constexpr RecordForm twoValueRecord(int32_t opcode, Field a, Field b) {
  return {'L', opcode, {a, b}, 2};
}
// "D opcode a b c"
constexpr RecordForm threeValueRecord(int32_t opcode, Field a, Field b, Field c) {
  return {'D', opcode, {a, b, c}, 3};
}
// "X 31 a b c function"
constexpr RecordForm functionRecord(Field a, Field b, Field c, int32_t function) {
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

  constexpr FormSequence sequence() const { return sequenceOf(shape); }

  constexpr const RecordForm& record(AddressingMode mode) const {
    return records[static_cast<int>(mode)];
  }
};

// In the displacement forms the base register (OPERAND_3) comes before the displacement
// (OPERAND_2).
constexpr Instruction INSTRUCTIONS[] = {
    {"LD", nullptr, 0, REGISTER_THEN_MEMORY,
     memoryRecords(twoValueRecord(0, OPERAND_1, OPERAND_2),
                   threeValueRecord(1, OPERAND_1, OPERAND_3, OPERAND_2),
                   functionRecord(OPERAND_1, OPERAND_2, OPERAND_3, 9),
                   twoValueRecord(2, OPERAND_1, OPERAND_2))},
    {"ST", nullptr, 1, MEMORY_THEN_REGISTER,
     memoryRecords(twoValueRecord(3, OPERAND_1, OPERAND_2),
                   threeValueRecord(4, OPERAND_1, OPERAND_3, OPERAND_2),
                   functionRecord(OPERAND_1, OPERAND_2, OPERAND_3, 10), NO_RECORD)},
    {"JMP", nullptr, 2, CONDITION_THEN_TARGET,
     plainRecord(twoValueRecord(5, OPERAND_1, OPERAND_2))},
    {"JAL", nullptr, 3, REGISTER_THEN_TARGET,
     plainRecord(twoValueRecord(6, OPERAND_1, OPERAND_2))},
    {"JR", nullptr, 4, ONE_REGISTER,
     plainRecord(functionRecord(OPERAND_1, FIXED_ZERO, FIXED_ZERO, 11))},
    {"ADD", nullptr, 5, TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE,
     arithmeticRecords(functionRecord(OPERAND_1, OPERAND_2, OPERAND_3, 0),
                       threeValueRecord(7, OPERAND_1, OPERAND_2, OPERAND_3))},
    {"SUB", nullptr, 6, TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE,
     arithmeticRecords(functionRecord(OPERAND_1, OPERAND_2, OPERAND_3, 1),
                       threeValueRecord(8, OPERAND_1, OPERAND_2, OPERAND_3))},
    {"MUL", nullptr, 7, TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE,
     arithmeticRecords(functionRecord(OPERAND_1, OPERAND_2, OPERAND_3, 2),
                       threeValueRecord(9, OPERAND_1, OPERAND_2, OPERAND_3))},
    {"DIV", nullptr, 8, TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE,
     arithmeticRecords(functionRecord(OPERAND_1, OPERAND_2, OPERAND_3, 3),
                       threeValueRecord(10, OPERAND_1, OPERAND_2, OPERAND_3))},
    {"AND", nullptr, 9, TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE,
     arithmeticRecords(functionRecord(OPERAND_1, OPERAND_2, OPERAND_3, 4),
                       threeValueRecord(11, OPERAND_1, OPERAND_2, OPERAND_3))},
    {"OR", "MOV", 10, TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE,
     arithmeticRecords(functionRecord(OPERAND_1, OPERAND_2, OPERAND_3, 5),
                       threeValueRecord(12, OPERAND_1, OPERAND_2, OPERAND_3))},
    {"XOR", nullptr, 11, TWO_REGISTERS_THEN_REGISTER_OR_IMMEDIATE,
     arithmeticRecords(functionRecord(OPERAND_1, OPERAND_2, OPERAND_3, 6),
                       threeValueRecord(13, OPERAND_1, OPERAND_2, OPERAND_3))},
    {"SHL", nullptr, 12, TWO_REGISTERS,
     plainRecord(functionRecord(OPERAND_1, OPERAND_2, FIXED_ZERO, 7))},
    {"SHR", nullptr, 13, TWO_REGISTERS,
     plainRecord(functionRecord(OPERAND_1, OPERAND_2, FIXED_ZERO, 8))},
    {"TRAP", nullptr, 14, TRAP_THEN_REGISTER,
     plainRecord(functionRecord(OPERAND_1, OPERAND_2, FIXED_ZERO, 12))},
};
constexpr int INSTRUCTION_COUNT = sizeof INSTRUCTIONS / sizeof INSTRUCTIONS[0];

// The other predefined names; each one's value is its position.
constexpr const char* CONDITIONS[] = {"ALWAYS", "EQ", "NEQ", "LT", "LE", "GE", "GT"};
constexpr const char* TRAPS[] = {"STOP", "PRINT", "PRINTC", "NEW"};
// Registers are named "R0" to "R31".
constexpr int REGISTERS = pelk::KIV_REGISTERS;
// Their names, made when the program is compiled: "R" and the number, of one or two digits.
using RegisterName = std::array<char, 4>;
constexpr std::array<RegisterName, REGISTERS> REGISTER_NAMES = [] {
  static_assert(REGISTERS <= 100);
  std::array<RegisterName, REGISTERS> names{};
  for (int r = 0; r < REGISTERS; r++) pelk::piece::putAll(names[r].data(), "R", r);
  return names;
}();

constexpr int secondMnemonics() {
  int n = 0;
  for (const Instruction& row : INSTRUCTIONS) n += row.secondMnemonic ? 1 : 0;
  return n;
}
// How many names the symbol table holds before a program adds its own.
constexpr int PREDEFINED_SYMBOLS = INSTRUCTION_COUNT + secondMnemonics() + REGISTERS +
                                   static_cast<int>(std::size(CONDITIONS) + std::size(TRAPS));

// Calls visit(name, value) for each predefined name in the order they enter the symbol table:
// the mnemonics (each row's first, then the second names, in row order), the registers, the
// conditions and the traps.
template <class Visit>
constexpr void visitPredefinedNames(Visit visit) {
  for (const Instruction& row : INSTRUCTIONS) visit(row.mnemonic, row.number);
  for (const Instruction& row : INSTRUCTIONS)
    if (row.secondMnemonic) visit(row.secondMnemonic, row.number);
  for (int r = 0; r < REGISTERS; r++) visit(REGISTER_NAMES[r].data(), r);
  int32_t value = 0;
  for (const char* condition : CONDITIONS) visit(condition, value++);
  value = 0;
  for (const char* trap : TRAPS) visit(trap, value++);
}

// Enters the predefined names into the symbol table, in the order above, and calls
// entered(name, value, entry) for each, with the entry the table gives it.
template <class Entered>
void enterPredefinedSymbols(SymbolTable& symbols, Entered entered) {
  visitPredefinedNames([&](const char* name, int32_t value) {
    entered(name, value, symbols.store(name, value));
  });
}
inline void enterPredefinedSymbols(SymbolTable& symbols) {
  enterPredefinedSymbols(symbols, [](const char*, int32_t, int) {});
}

}  // namespace kivasm
