#include <gtest/gtest.h>

#include "common/data.h"

namespace pelk {
namespace {

struct AtomCase {
  Opcode op;
  int arg;
  std::uint32_t word;
  int value;
};

TEST(Atoms, LayoutFlagOpcodeAndValue) {
  const AtomCase cases[] = {
      {Opcode::Function, 514, 0x93000202u, 514},
      {Opcode::Literal, -1, 0x90FFFFFFu, 16777215},
      {Opcode::Literal, -5, 0x90FFFFFBu, 16777211},
      {Opcode::Literal, 16777216, 0x90000000u, 0},
      {Opcode::StoreGlobalIndexed, 3, 0x9C000003u, 3},
      {Opcode::If, 0, 0x81000000u, 0},
  };
  for (const AtomCase& c : cases) {
    Cell a = makeAtom(c.op, c.arg);
    EXPECT_EQ(static_cast<std::uint32_t>(a), c.word) << number(c.op) << " " << c.arg;
    EXPECT_TRUE(isAtom(a));
    EXPECT_TRUE(isAtomOf(a, c.op));
    EXPECT_EQ(atomOp(a), number(c.op));
    EXPECT_EQ(atomValue(a), c.value);
  }
  EXPECT_EQ(makeAtom(Opcode::Function, 514), -1828716030);
}

TEST(Atoms, NilAndPairsAreNotAtoms) {
  for (Cell e : {NIL, Cell{2}, Cell{10}, Cell{MEMEND - 2}}) {
    EXPECT_FALSE(isAtom(e));
    EXPECT_EQ(atomOp(e), 0);
    EXPECT_EQ(atomValue(e), e);
  }
}

TEST(Atoms, FunValueSplitsIntoParametersAndLocals) {
  EXPECT_EQ(funValue(2, 3), 515);
  EXPECT_EQ(funArity(funValue(2, 3)), 2);
  EXPECT_EQ(funLocals(funValue(2, 3)), 3);
  EXPECT_EQ(funLocals(funValue(1, 300)), 300 - 256);
}

}  // namespace
}  // namespace pelk
