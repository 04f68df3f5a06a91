// Cells, atoms and opcodes: the list memory shared by the front end and the code generator.
//
// A cell is a 32-bit signed word. 0 is NIL, a positive word is the index of a pair (two cells at an
// even index of at least 2: head, then tail), and a negative word is an atom: bit 31 set, a 7-bit
// opcode in bits 24 to 30 and an unsigned 24-bit value in bits 0 to 23.
#pragma once

#include <cstdint>

namespace pelk {

using Cell = std::int32_t;

constexpr Cell NIL = 0;
constexpr int MEMMAX = 100000;               // cells in the front end's heap
constexpr int STACKMAX = 10000;              // extra cells in the code generator's array
constexpr int MEMEND = MEMMAX + STACKMAX;    // cells in the code generator's array
constexpr int VALUE_MASK = 0xFFFFFF;         // the 24-bit value field of an atom

// Opcodes, and the keyword values that share their number space.
enum : int {
  xIF = 1, xWHILE = 2, xDO = 3, xNEW = 5, xADD = 6, xSUB = 7,
  xEQ = 10, xLT = 11, xGT = 12,
  xCALL = 13, xGET = 14, xPUT = 15, xLIT = 16, xLDX = 17, xSTX = 18, xFUN = 19, xSYS = 20,
  ySET = 21, ySETV = 22, yVEC = 23, yLET = 24,
  xLD = 25, xST = 26, xLDY = 27, xSTY = 28,
};

// Symbol types. Functions (tyFUN) and globals (tyGVAR) are the ones an object file carries.
enum : int { tyVAR = 2, tyFUN = 3, tyOP = 4, tyOPX = 5, tySYS = 6, tyUD = 7, tyGVAR = 8 };

// The opcode is not masked: callers pass only the opcodes above. The value keeps its low 24 bits.
constexpr Cell mkATOM(int op, int arg) {
  return static_cast<Cell>(0x80000000u | static_cast<std::uint32_t>(op) << 24 |
                           (static_cast<std::uint32_t>(arg) & VALUE_MASK));
}

constexpr bool isAtom(Cell e) { return e < 0; }
constexpr int atomOp(Cell a) { return (a >> 24) & 127; }
constexpr int atomValue(Cell a) { return a & VALUE_MASK; }

inline void decode(Cell a, int* op, int* arg) {
  *op = atomOp(a);
  *arg = atomValue(a);
}

// The value of an xFUN atom: parameters in bits 8 to 23, parameters plus locals (mod 256) in 0 to 7.
constexpr int funValue(int arity, int lv) { return arity * 256 + (lv & 255); }
constexpr int funArity(int value) { return value >> 8; }
constexpr int funLocals(int value) { return value & 255; }

// The printed name of an opcode ("if", "+", "call"...), or nullptr for a number that has none.
const char* opName(int op);

}  // namespace pelk
