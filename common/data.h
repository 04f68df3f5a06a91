// Cells, atoms and opcodes: the list memory shared by the front end and the code generator.
//
// A cell is a 32-bit signed word. 0 is NIL, a positive word is the index of a pair (two cells at an
// even index of at least 2: head, then tail), and a negative word is an atom: bit 31 set, a 7-bit
// opcode in bits 24 to 30 and an unsigned 24-bit value in bits 0 to 23.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace pelk {

using Cell = std::int32_t;

constexpr Cell NIL = 0;
constexpr int HEAP_CELLS = 100000;  // cells in the front end's heap
// The code generator loads an object file into an array of MAX_CELLS cells: as many as the front
// end's heap and EXTRA_CELLS more, which only a file that pelkc did not write can fill.
constexpr int EXTRA_CELLS = 10000;
constexpr int MAX_CELLS = HEAP_CELLS + EXTRA_CELLS;
constexpr int VALUE_MASK = 0xFFFFFF;  // the 24-bit value field of an atom
constexpr int OPCODE_MASK = 127;      // the 7-bit opcode field

// The opcodes an atom carries. The keyword values of VariableKeyword share their number space.
enum class Opcode : int {
  If = 1, While = 2, Do = 3, New = 5, Add = 6, Subtract = 7,
  Equal = 10, Less = 11, Greater = 12,
  Call = 13,                // value: the callee (its symbol index until resolution, then its list)
  GetLocal = 14,            // value: the local's number
  SetLocal = 15,
  Literal = 16,             // value: the number's low 24 bits
  LoadLocalIndexed = 17,    // (vec v i) on a local v
  StoreLocalIndexed = 18,   // (setv v i e) on a local v
  Function = 19,            // heads a function's list; value: funValue(arity, variables)
  Sys = 20,                 // value: the trap number
  LoadGlobal = 25,          // value: the global's number
  StoreGlobal = 26,
  LoadGlobalIndexed = 27,
  StoreGlobalIndexed = 28,
};

// The keywords that take a variable's name as part of their atom (set, setv, vec), and let.
enum class VariableKeyword : int { Set = 21, SetVector = 22, Vector = 23, Let = 24 };

constexpr int number(Opcode op) { return static_cast<int>(op); }
constexpr int number(VariableKeyword k) { return static_cast<int>(k); }

// What a name means in the front end's symbol table. Functions and globals are the ones an object
// file carries.
enum class SymbolType : int {
  Local = 2,             // a parameter or local variable; val: its number
  Function = 3,          // val: its function list
  Operator = 4,          // a keyword that is an opcode; val: the opcode
  VariableOperator = 5,  // set, setv, vec, let; val: the VariableKeyword
  Sys = 6,               // sys; val: Opcode::Sys
  Undeclared = 7,        // met but not declared
  Global = 8,            // val: its number
};

constexpr int number(SymbolType t) { return static_cast<int>(t); }

// The opcode is not masked: callers pass only the opcodes above. The value keeps its low 24 bits.
constexpr Cell makeAtom(Opcode op, int value) {
  return static_cast<Cell>(0x80000000u | static_cast<std::uint32_t>(op) << 24 |
                           (static_cast<std::uint32_t>(value) & VALUE_MASK));
}

constexpr bool isAtom(Cell e) { return e < 0; }
// The opcode field of a word as a number: 0 for NIL and for a pair index.
constexpr int atomOp(Cell a) { return (a >> 24) & OPCODE_MASK; }
constexpr int atomValue(Cell a) { return a & VALUE_MASK; }
constexpr bool isAtomOf(Cell a, Opcode op) { return isAtom(a) && atomOp(a) == number(op); }

// The link after the NIL elements that `link` begins with: past each pair whose head is NIL, along
// its tail. Such pairs mostly lie one just below the other (the tail is the pair two cells down):
// those are checked where they are expected to be, so that no load waits for the one before it.
// Any other tail is followed.
constexpr Cell pastNilElements(const Cell* cells, Cell link) {
  for (;;) {
    while (link >= 4 && cells[link] == NIL && cells[link + 1] == link - 2) link -= 2;
    if (link <= NIL || cells[link] != NIL) return link;
    link = cells[link + 1];
  }
}

// Marks of the NIL elements that lie one below the other, as the front end lays them out: in the
// words of `nilMarks`, the first bit lowest, bit p / 2 is set for a pair p whose head is NIL and
// whose tail is p - 2 (a pair whose bit is clear may be one too; bit 0, of no pair, is clear).
// The link after the NIL elements that `link` begins with, as pastNilElements finds it: a run of
// marked pairs is passed over a word of marks at a time.
inline Cell pastNilElements(const Cell* cells, const std::uint64_t* nilMarks, Cell link) {
  constexpr unsigned BITS = 64;
  while (link > NIL) {
    // The highest pair at or below `link` whose bit is clear: the marked ones above it lead to it.
    const unsigned bit = static_cast<unsigned>(link) / 2;
    std::size_t word = bit / BITS;
    std::uint64_t unmarked = ~nilMarks[word] & (~std::uint64_t{0} >> (BITS - 1 - bit % BITS));
    while (unmarked == 0) unmarked = ~nilMarks[--word];
    link = static_cast<Cell>(2 * (word * BITS + BITS - 1 - std::countl_zero(unmarked)));
    if (link == NIL || cells[link] != NIL) return link;
    link = cells[link + 1];
  }
  return link;
}

// The value of a Function atom: the function's arity (its parameters) in bits 8 to 23, and its
// variables (parameters plus locals, modulo 256) in bits 0 to 7.
constexpr int funValue(int arity, int variables) { return arity * 256 + (variables & 255); }
constexpr int funArity(int value) { return value >> 8; }
constexpr int funVariables(int value) { return value & 255; }

// How the list printer shows an atom of an opcode.
enum class AtomForm {
  Name,            // "if "
  NameAndValue,    // "lit.5 "
  Function,        // "fun.2.3 ": the arity, then the variables (parameters plus locals)
  Sys,             // "sys.1 " in the front end's lists, "sys " in the code generator's
};

// The operands that the code generator reads of a form headed by an opcode: a missing one
// translates as register r0, one past `most` is not translated at all. Leaves (and calls, whose
// count is the callee's) head no form of their own: both are 0.
struct Operands {
  int least;
  int most;
};
constexpr int ANY_NUMBER = 1 << 30;  // `most` of do: it translates every element

struct OpcodeInfo {
  Opcode op;
  const char* name;
  AtomForm form;
  Operands operands;
};

// Every opcode, once: its printed name and form, and the operands its form takes.
inline constexpr OpcodeInfo OPCODES[] = {
    {Opcode::If, "if", AtomForm::Name, {2, 3}},     // the condition and one or two branches
    {Opcode::While, "while", AtomForm::Name, {2, 2}},
    {Opcode::Do, "do", AtomForm::Name, {0, ANY_NUMBER}},
    {Opcode::New, "new", AtomForm::Name, {1, 1}},
    {Opcode::Add, "+", AtomForm::Name, {2, 2}},
    {Opcode::Subtract, "-", AtomForm::Name, {2, 2}},
    {Opcode::Equal, "=", AtomForm::Name, {2, 2}},
    {Opcode::Less, "<", AtomForm::Name, {2, 2}},
    {Opcode::Greater, ">", AtomForm::Name, {2, 2}},
    {Opcode::Call, "call", AtomForm::NameAndValue, {0, 0}},
    {Opcode::GetLocal, "get", AtomForm::NameAndValue, {0, 0}},
    {Opcode::SetLocal, "put", AtomForm::NameAndValue, {1, 1}},          // the value
    {Opcode::Literal, "lit", AtomForm::NameAndValue, {0, 0}},
    {Opcode::LoadLocalIndexed, "ldx", AtomForm::NameAndValue, {1, 1}},  // the index
    {Opcode::StoreLocalIndexed, "stx", AtomForm::NameAndValue, {2, 2}}, // the index, the value
    {Opcode::Function, "fun", AtomForm::Function, {0, 0}},
    {Opcode::Sys, "sys", AtomForm::Sys, {1, 1}},
    {Opcode::LoadGlobal, "ld", AtomForm::NameAndValue, {0, 0}},
    {Opcode::StoreGlobal, "st", AtomForm::NameAndValue, {1, 1}},
    {Opcode::LoadGlobalIndexed, "ldy", AtomForm::NameAndValue, {1, 1}},
    {Opcode::StoreGlobalIndexed, "sty", AtomForm::NameAndValue, {2, 2}},
};

// OPCODES indexed by opcode number: a look-up, inline, for the checks that run on every form.
inline constexpr auto OPCODE_INDEX = [] {
  std::array<const OpcodeInfo*, OPCODE_MASK + 1> index{};
  for (const OpcodeInfo& info : OPCODES) index[static_cast<std::size_t>(info.op)] = &info;
  return index;
}();

// The row of an opcode number, or nullptr for a number that is no opcode (0, 4, 8, 9, the keyword
// values 21 to 24, 29 to 127).
inline const OpcodeInfo* opcodeInfo(int op) {
  if (op < 0 || op > OPCODE_MASK) return nullptr;
  return OPCODE_INDEX[static_cast<std::size_t>(op)];
}

// The front end's keywords, entered in this order into its empty symbol table, so that each one's
// row number is its symbol index.
struct Keyword {
  const char* name;
  SymbolType type;
  int value;  // an Opcode, or a VariableKeyword
};

constexpr Keyword KEYWORDS[] = {
    {"if", SymbolType::Operator, number(Opcode::If)},
    {"while", SymbolType::Operator, number(Opcode::While)},
    {"set", SymbolType::VariableOperator, number(VariableKeyword::Set)},
    {"setv", SymbolType::VariableOperator, number(VariableKeyword::SetVector)},
    {"do", SymbolType::Operator, number(Opcode::Do)},
    {"new", SymbolType::Operator, number(Opcode::New)},
    {"+", SymbolType::Operator, number(Opcode::Add)},
    {"-", SymbolType::Operator, number(Opcode::Subtract)},
    {"=", SymbolType::Operator, number(Opcode::Equal)},
    {"<", SymbolType::Operator, number(Opcode::Less)},
    {">", SymbolType::Operator, number(Opcode::Greater)},
    {"vec", SymbolType::VariableOperator, number(VariableKeyword::Vector)},
    {"sys", SymbolType::Sys, number(Opcode::Sys)},
    {"let", SymbolType::VariableOperator, number(VariableKeyword::Let)},
};
constexpr int KEYWORD_COUNT = static_cast<int>(sizeof KEYWORDS / sizeof KEYWORDS[0]);
// The word that begins a definition, (def NAME PARAMETERS LOCALS BODY). It is no keyword: the front
// end reads it only as the first word of a top-level form, and elsewhere it is a name like any other.
constexpr const char* DEFINITION_WORD = "def";

// The front end's symbol table: keywords and the program's names together.
constexpr int FRONT_END_NAMES = 1000;
static_assert(KEYWORD_COUNT < FRONT_END_NAMES);

}  // namespace pelk
