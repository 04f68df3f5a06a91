#include <gtest/gtest.h>

#include "common/data.h"

namespace pelk {
namespace {

struct AtomCase {
  int op, arg;
  std::uint32_t word;
  int value;
};

TEST(Atoms, LayoutFlagOpcodeAndValue) {
  const AtomCase cases[] = {
      {xFUN, 514, 0x93000202u, 514},
      {xLIT, -1, 0x90FFFFFFu, 16777215},
      {xLIT, -5, 0x90FFFFFBu, 16777211},
      {xLIT, 16777216, 0x90000000u, 0},
      {xSTY, 3, 0x9C000003u, 3},
      {xIF, 0, 0x81000000u, 0},
  };
  for (const AtomCase& c : cases) {
    Cell a = mkATOM(c.op, c.arg);
    EXPECT_EQ(static_cast<std::uint32_t>(a), c.word) << c.op << " " << c.arg;
    EXPECT_TRUE(isAtom(a));
    int op = -1, arg = -1;
    decode(a, &op, &arg);
    EXPECT_EQ(op, c.op);
    EXPECT_EQ(arg, c.value);
  }
  EXPECT_EQ(mkATOM(xFUN, 514), -1828716030);
}

TEST(Atoms, NilAndPairsAreNotAtoms) {
  for (Cell e : {NIL, Cell{2}, Cell{10}, Cell{MEMEND - 2}}) {
    EXPECT_FALSE(isAtom(e));
    int op = -1, arg = -1;
    decode(e, &op, &arg);
    EXPECT_EQ(op, 0);
    EXPECT_EQ(arg, e);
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
