// What an atom keeps of what it is made from, and how a word that is no atom reads: the object file
// writes every head word as these three fields, and the printer shows them. And where a run of NIL
// elements ends, which the printer and the code generator pass over at once.
#include <gtest/gtest.h>

#include <vector>

#include "common/data.h"

namespace pelk {
namespace {

TEST(Atoms, EveryOpcodeAndValueComeBackWhole) {
  for (const OpcodeInfo& info : OPCODES) {
    for (int value : {0, 1, 514, VALUE_MASK}) {
      const Cell a = makeAtom(info.op, value);
      EXPECT_TRUE(isAtom(a)) << info.name << " " << value;
      EXPECT_EQ(atomOp(a), number(info.op)) << info.name << " " << value;
      EXPECT_EQ(atomValue(a), value) << info.name << " " << value;
      EXPECT_TRUE(isAtomOf(a, info.op));
      EXPECT_FALSE(isAtomOf(a, info.op == Opcode::If ? Opcode::Do : Opcode::If)) << info.name;
    }
  }
}

TEST(Atoms, AValueKeepsItsLow24Bits) {
  const struct {
    int given, kept;
  } cases[] = {{-1, 16777215}, {-5, 16777211}, {16777216, 0}, {16777217, 1}, {-16777216, 0}};
  for (const auto& c : cases) {
    const Cell a = makeAtom(Opcode::Literal, c.given);
    EXPECT_EQ(atomValue(a), c.kept) << c.given;
    EXPECT_EQ(atomOp(a), number(Opcode::Literal)) << c.given;  // nothing spills into the opcode
  }
}

// NIL and a pair index read as opcode 0 and as themselves: the object file writes them so.
TEST(Atoms, NilAndPairsAreNoAtoms) {
  for (Cell e : {NIL, Cell{2}, Cell{10}, Cell{MAX_CELLS - 2}}) {
    EXPECT_FALSE(isAtom(e)) << e;
    EXPECT_EQ(atomOp(e), 0) << e;
    EXPECT_EQ(atomValue(e), e) << e;
    EXPECT_FALSE(isAtomOf(e, Opcode::If)) << e;
  }
}

// A function's arity and variables share one value: the variables keep only their low 8 bits.
TEST(Atoms, AFunValueHoldsTheArityAndTheVariablesModulo256) {
  const struct {
    int arity, variables, keptVariables;
  } cases[] = {{2, 3, 3}, {0, 0, 0}, {1, 300, 44}, {0, 256, 0}, {27, 27, 27}};
  for (const auto& c : cases) {
    const int value = funValue(c.arity, c.variables);
    EXPECT_EQ(funArity(value), c.arity) << c.arity << "." << c.variables;
    EXPECT_EQ(funVariables(value), c.keptVariables) << c.arity << "." << c.variables;
    EXPECT_EQ(atomValue(makeAtom(Opcode::Function, value)), value);
  }
}

}  // namespace
// Heaps of NIL elements laid out one pair below the other, and otherwise: the link after them is
// the same either way. Each heap is a list of pairs {index, head, tail}.
TEST(NilElements, TheLinkAfterThemWhereverTheyLie) {
  const Cell a = makeAtom(Opcode::Literal, 7);
  struct Pair {
    Cell index, head, tail;
  };
  const struct {
    const char* what;
    std::vector<Pair> pairs;
    Cell start, after;
  } cases[] = {
      {"down to pair 2, then NIL", {{2, NIL, NIL}, {4, NIL, 2}, {6, NIL, 4}, {8, NIL, 6}}, 8, NIL},
      {"down to an element", {{2, a, NIL}, {4, NIL, 2}, {6, NIL, 4}, {8, NIL, 6}}, 8, 2},
      {"down to an element, more below it", {{2, NIL, NIL}, {4, a, 2}, {6, NIL, 4}}, 6, 4},
      {"a pair passed over", {{2, a, NIL}, {4, NIL, 2}, {6, a, NIL}, {8, NIL, 4}, {10, NIL, 8}},
       10, 2},
      {"up again, then down", {{2, NIL, 6}, {4, NIL, 2}, {6, NIL, NIL}, {8, a, NIL}}, 4, NIL},
      {"an atom in the last tail", {{2, a, NIL}, {4, NIL, a}, {6, NIL, 4}}, 6, a},
      {"the next is not the pair below", {{2, NIL, NIL}, {4, NIL, NIL}, {6, NIL, 2}}, 6, NIL},
      {"a list as the next element", {{2, a, NIL}, {4, 2, NIL}, {6, NIL, 4}}, 6, 4},
  };
  for (const auto& c : cases) {
    std::vector<Cell> cells(12, a);  // words a pair of no case holds
    for (const Pair& p : c.pairs) {
      cells[static_cast<std::size_t>(p.index)] = p.head;
      cells[static_cast<std::size_t>(p.index) + 1] = p.tail;
    }
    EXPECT_EQ(pastNilElements(cells.data(), c.start), c.after) << c.what;
  }
}

}  // namespace pelk
