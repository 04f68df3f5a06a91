/*
 * Finds an opcode's row by number in a table filled from OPCODES at compile time.
 */
#include "common/data.h"

#include <array>

namespace pelk {

namespace {

// OPCODES indexed by opcode number.
constexpr auto opcodeIndex = [] {
  // Numbers without a row keep a null slot, so opcodeInfo(4) returns nullptr.
  std::array<const OpcodeInfo*, OPCODE_MASK + 1> index{};
  for (const OpcodeInfo& info : OPCODES) index[static_cast<std::size_t>(info.op)] = &info;
  return index;
}();

}  // namespace

const OpcodeInfo* opcodeInfo(int op) {
  if (op < 0 || op > OPCODE_MASK) return nullptr;
  return opcodeIndex[static_cast<std::size_t>(op)];
}

}  // namespace pelk
