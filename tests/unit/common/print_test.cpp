#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "common/print.h"
#include "tests/support/capture.h"

namespace pelk {
namespace {

// Prints (do lit.1 lit.2 ) after ";; " on lines of at most `width` characters.
std::string printed(int width) {
  std::array<Cell, 8> cells{};
  cells[2] = makeAtom(Opcode::Literal, 2);
  cells[4] = makeAtom(Opcode::Literal, 1);
  cells[5] = 2;
  cells[6] = makeAtom(Opcode::Do, 0);
  cells[7] = 4;
  auto printer = std::make_unique<ListPrinter>(cells.data(), Dialect::CodeGen);
  Out silent;
  printer->prList(silent, 6, 12, ";; ");  // a width holds for its own call only
  std::FILE* f = std::tmpfile();
  Out out(f);
  out.put(";; ");
  if (width)
    printer->prList(out, 6, width, ";; ");
  else
    printer->prList(out, 6);
  out.flush();
  const std::string s = pelktest::contents(f);
  std::fclose(f);
  return s;
}

TEST(ListPrinter, LongListsGoOnOverLinesOfTheWidth) {
  const struct {
    int width;
    const char* text;
  } cases[] = {
      {0, ";; (do lit.1 lit.2 )"},
      {20, ";; (do lit.1 lit.2 )"},       // exactly the width
      {19, ";; (do lit.1 lit.2 \n;; )"},  // one short: the parenthesis goes on
      {13, ";; (do lit.1 \n;; lit.2 )"},
      {12, ";; (do \n;; lit.1 \n;; lit.2 )"},  // an atom is never split
  };
  for (const auto& c : cases) EXPECT_EQ(printed(c.width), c.text) << c.width;
}

}  // namespace
}  // namespace pelk
