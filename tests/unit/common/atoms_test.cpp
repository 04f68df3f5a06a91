// What an atom keeps of what it is made from, and how a word that is no atom reads: the object file
// writes every head word as these three fields, and the printer shows them.
#include <gtest/gtest.h>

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
}  // namespace pelk
