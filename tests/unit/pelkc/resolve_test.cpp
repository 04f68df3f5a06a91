#include <gtest/gtest.h>

#include <memory>

#include "compile/resolve.h"

namespace pelkc {
namespace {

using pelk::makeAtom;
using pelk::NIL;
using pelk::Opcode;

// Every kind of head in one function's pairs: each local opcode near both ends of its numbers
// (a number past the function's count wraps within the value field), a call, atoms and links
// that stay as they are, and an atom of the highest opcode number.
TEST(Resolve, RenumbersLocalsAndCallsAndKeepsTheRest) {
  auto heap = std::make_unique<Heap>();
  auto names = std::make_unique<SymbolTable>();
  const int callee = names->install("callee");
  (*names)[callee].value = 1234;
  const struct {
    Cell before, after;
  } heads[] = {
      {makeAtom(Opcode::GetLocal, 1), makeAtom(Opcode::GetLocal, 3)},
      {makeAtom(Opcode::SetLocal, 3), makeAtom(Opcode::SetLocal, 1)},
      {makeAtom(Opcode::LoadLocalIndexed, 4), makeAtom(Opcode::LoadLocalIndexed, 0)},
      {makeAtom(Opcode::StoreLocalIndexed, 6), makeAtom(Opcode::StoreLocalIndexed, 0xFFFFFE)},
      {makeAtom(Opcode::GetLocal, 0xFFFFFF), makeAtom(Opcode::GetLocal, 5)},
      {makeAtom(Opcode::Call, callee), makeAtom(Opcode::Call, 1234)},
      {makeAtom(Opcode::Literal, 7), makeAtom(Opcode::Literal, 7)},
      {makeAtom(Opcode::LoadGlobal, 2), makeAtom(Opcode::LoadGlobal, 2)},
      {makeAtom(Opcode::Sys, 1), makeAtom(Opcode::Sys, 1)},
      {static_cast<Cell>(0xFF000005u), static_cast<Cell>(0xFF000005u)},
      {NIL, NIL},
      {4, 4},
  };
  for (const auto& h : heads) heap->cons(h.before, NIL);
  const Cell list = heap->cons(makeAtom(Opcode::Function, pelk::funValue(1, 3)), NIL);
  resolveRange(*heap, *names, 2, list);
  for (std::size_t k = 0; k < std::size(heads); ++k)
    EXPECT_EQ(heap->cells[2 + 2 * k], heads[k].after) << k;
  EXPECT_EQ(heap->cells[static_cast<std::size_t>(list)],
            makeAtom(Opcode::Function, pelk::funValue(1, 3)));
}

}  // namespace
}  // namespace pelkc
