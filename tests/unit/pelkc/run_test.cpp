// Whole runs in-process, for what a source alone cannot show: a heap close to its limit, and
// nesting deeper than a committed case holds. (What stands at the object file's name, and the
// failures of its writing and of the standard streams, are the rows of tests/faults/programs.sh;
// an input that cannot be read and no memory for a run are the table of tests/unit/runs.)
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "compile/compiler.h"
#include "tests/support/capture.h"
#include "tests/support/facts.h"

namespace pelkc {
namespace {

namespace fs = std::filesystem;

// A run of `compiler` on `source`, with its streams captured.
pelktest::Captured compile(Compiler& compiler, const std::string& source, pelk::Run base = {}) {
  return pelktest::runCaptured([&](const pelk::Run& r) { return compiler.run(r); }, source, base);
}

TEST(Run, OutOfMemoryAtTheLineOfTheRequest) {
  // 7 pairs left: (do 1 2 3 4) takes 5 and the definition 2 more.
  const std::string err = "<stdin>:3:3: error: out of memory: the cell heap holds " +
                          std::to_string(Heap::MAX_PAIRS) +
                          " pairs, and the program needs more\n"
                          "    3 |  ))\n"
                          "      |   ^\n";
  const struct {
    const char* source;
    int status;
    const char* out;
    std::string err;
  } cases[] = {
      {"(def main () ()\n (do 1 2 3 4))\n", 0, "main\n(fun.0.0 (do lit.1 lit.2 lit.3 lit.4 ))\n",
       ""},
      {"(def main () ()\n (do 1 2 3 4 5\n ))\n", 1, "error: out of memory at line 3\n", err},
      // The form's 7 operands fit, and its head's pair is one too many.
      {"(def main () ()\n (do 1 2 3 4 5 6 7\n )\n)\n", 1, "error: out of memory at line 3\n",
       "<stdin>:3:2: error: out of memory: the cell heap holds " + std::to_string(Heap::MAX_PAIRS) +
           " pairs, and the program needs more\n"
           "    3 |  )\n"
           "      |  ^\n"},
  };
  for (const auto& c : cases) {
    pelktest::TempDir dir;
    auto compiler = std::make_unique<Compiler>();
    for (int k = 0; k < Heap::MAX_PAIRS - 7; ++k) compiler->heap.cons(pelk::NIL, pelk::NIL);
    const pelktest::Captured r = compile(*compiler, c.source);
    EXPECT_EQ(r.status, c.status) << c.source;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(fs::exists("a.obj"), c.status == 0);
    if (c.status == 0) {
      EXPECT_EQ(compiler->heap.heapEnd, Heap::LAST_PAIR + 2);  // every pair in use
    }
  }
}

// A name of every kind, at the head of a form and as an operand: a local, a global, a function,
// an operator, a name not declared, set, setv and vec on a local and on a global, sys (these four
// read the token after them), and a number at the head. The lists show each atom as the parser made it, a.obj as resolved.
TEST(Run, EveryKindOfNameTranslatesToItsAtom) {
  pelktest::TempDir dir;
  auto compiler = std::make_unique<Compiler>();
  const pelktest::Captured r = compile(
      *compiler,
      "(let g)\n(def f (a) (b)\n"
      "  (do a b g f + nothing (f a) (+ a 1) (set b 2) (setv g 1 a) (vec b 0) (sys 1 a)\n"
      "      (set nothing a) (set g 3) (setv b 1 2) (vec g 0) (while 1 2) (g 1) (a 2) (nothing 3)\n"
      "      (7 8) (new 1) sys set))\n"
      "(def main () () (f 1))\n");
  EXPECT_EQ(r.status, 0);
  // Before resolution a call names its function's symbol: f's comes after the keywords' and g's.
  EXPECT_EQ(r.out, pelktest::withSymbols(
                       "g\nf\n(fun.1.2 (do get.1 get.2 ld.1 call.K+1 + (call.K+1 get.1 )"
                       "(+ get.1 lit.1 )(put.2 lit.2 )(sty.1 lit.1 get.1 )(ldx.2 lit.0 )(sys.1 get.1 )"
                       "(st.0 get.1 )(st.1 lit.3 )(stx.2 lit.1 lit.2 )(ldy.1 lit.0 )(while lit.1 lit.2 )"
                       "(ld.1 lit.1 )(get.1 lit.2 )(lit.3 )(lit.8 )(new lit.1 )sys.0 ))\n"
                       "main\n(fun.0.0 (call.K+1 lit.1 ))\n"));
  EXPECT_EQ(pelktest::fileText("a.obj"),
            "132 134\n2 1 14 2 0\n4 1 13 124 2\n6 1 16 1 0\n8 1 14 2 6\n10 1 6 0 8\n12 1 16 2 0\n"
            "14 1 15 1 12\n16 1 14 2 0\n18 1 16 1 16\n20 1 28 1 18\n22 1 16 0 0\n24 1 17 1 22\n"
            "26 1 14 2 0\n28 1 20 1 26\n30 1 14 2 0\n32 1 26 0 30\n34 1 16 3 0\n36 1 26 1 34\n"
            "38 1 16 2 0\n40 1 16 1 38\n42 1 18 1 40\n44 1 16 0 0\n46 1 27 1 44\n48 1 16 2 0\n"
            "50 1 16 1 48\n52 1 2 0 50\n54 1 16 1 0\n56 1 25 1 54\n58 1 16 2 0\n60 1 14 2 58\n"
            "62 1 16 3 0\n64 0 0 0 62\n66 1 16 8 0\n68 0 0 0 66\n70 1 16 1 0\n72 1 5 0 70\n"
            "74 1 20 0 0\n76 0 0 72 74\n78 0 0 68 76\n80 0 0 64 78\n82 0 0 60 80\n84 0 0 56 82\n"
            "86 0 0 52 84\n88 0 0 46 86\n90 0 0 42 88\n92 0 0 36 90\n94 0 0 32 92\n96 0 0 28 94\n"
            "98 0 0 24 96\n100 0 0 20 98\n102 0 0 14 100\n104 0 0 10 102\n106 0 0 4 104\n"
            "108 0 0 0 106\n110 1 6 0 108\n112 1 13 124 110\n114 1 25 1 112\n116 1 14 1 114\n"
            "118 1 14 2 116\n120 1 3 0 118\n122 0 0 120 0\n124 1 19 258 122\n126 1 16 1 0\n"
            "128 1 13 124 126\n130 0 0 128 0\n132 1 19 0 130\n3\ng 8 1 0 0\nf 3 124 1 2\n"
            "main 3 132 0 0\n");
}

// As deep and as wide as the longest source allows: the deep one is 3 characters a level and 17
// more, the wide one 2 an element and 22 more.
TEST(Run, DeepAndWideFormsNeedNoRecursion) {
  const int deep = (MAX_SOURCE - 17) / 3, wide = (MAX_SOURCE - 22) / 2;
  std::string deepSource = "(def main () () ", deepList;
  for (int i = 0; i < deep; ++i) deepSource += "((";
  deepSource += std::string(deep + 1, ')');
  deepList = std::string(deep, '(') + std::string(deep, ')');
  std::string wideSource = "(def main () () (do ", wideList = "(do ";
  for (int i = 0; i < wide; ++i) {
    wideSource += "1 ";
    wideList += "lit.1 ";
  }
  wideSource += "))";
  wideList += ")";
  const struct {
    const std::string& source;
    const std::string& list;
    int heapEnd;
  } cases[] = {
      {deepSource, deepList, 4 * deep + 4},   // each level: the head's pair and its operand pair
      {wideSource, wideList, 2 * (wide + 3) + 2},
  };
  for (const auto& c : cases) {
    pelktest::TempDir dir;
    auto compiler = std::make_unique<Compiler>();
    // Each "(" of the deep source heads a form with a bracket for its name.
    const pelktest::Captured r = compile(*compiler, c.source, {.messages = {.warnings = false}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "main\n(fun.0.0 " + c.list + ")\n");
    EXPECT_EQ(compiler->heap.heapEnd, c.heapEnd);
  }
}

}  // namespace
}  // namespace pelkc
