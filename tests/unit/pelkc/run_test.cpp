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
// an operator, a name not declared, set, setv, vec and sys (which read the token after them),
// and a number at the head. The lists show each atom as the parser made it, a.obj as resolved.
TEST(Run, EveryKindOfNameTranslatesToItsAtom) {
  pelktest::TempDir dir;
  auto compiler = std::make_unique<Compiler>();
  const pelktest::Captured r = compile(
      *compiler,
      "(let g)\n(def f (a) (b)\n"
      "  (do a b g f + nothing (f a) (+ a 1) (set b 2) (setv g 1 a) (vec b 0) (sys 1 a)\n"
      "      (set nothing a) (while 1 2) (g 1) (a 2) (nothing 3) (7 8) (new 1) sys set))\n"
      "(def main () () (f 1))\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "g\nf\n(fun.1.2 (do get.1 get.2 ld.1 call.15 + (call.15 get.1 )(+ get.1 lit.1 )"
            "(put.2 lit.2 )(sty.1 lit.1 get.1 )(ldx.2 lit.0 )(sys.1 get.1 )(st.0 get.1 )"
            "(while lit.1 lit.2 )(ld.1 lit.1 )(get.1 lit.2 )(lit.3 )(lit.8 )(new lit.1 )sys.0 ))\n"
            "main\n(fun.0.0 (call.15 lit.1 ))\n");
  EXPECT_EQ(pelktest::fileText("a.obj"),
            "112 114\n2 1 14 2 0\n4 1 13 104 2\n6 1 16 1 0\n8 1 14 2 6\n10 1 6 0 8\n"
            "12 1 16 2 0\n14 1 15 1 12\n16 1 14 2 0\n18 1 16 1 16\n20 1 28 1 18\n22 1 16 0 0\n"
            "24 1 17 1 22\n26 1 14 2 0\n28 1 20 1 26\n30 1 14 2 0\n32 1 26 0 30\n34 1 16 2 0\n"
            "36 1 16 1 34\n38 1 2 0 36\n40 1 16 1 0\n42 1 25 1 40\n44 1 16 2 0\n46 1 14 2 44\n"
            "48 1 16 3 0\n50 0 0 0 48\n52 1 16 8 0\n54 0 0 0 52\n56 1 16 1 0\n58 1 5 0 56\n"
            "60 1 20 0 0\n62 0 0 58 60\n64 0 0 54 62\n66 0 0 50 64\n68 0 0 46 66\n70 0 0 42 68\n"
            "72 0 0 38 70\n74 0 0 32 72\n76 0 0 28 74\n78 0 0 24 76\n80 0 0 20 78\n82 0 0 14 80\n"
            "84 0 0 10 82\n86 0 0 4 84\n88 0 0 0 86\n90 1 6 0 88\n92 1 13 104 90\n94 1 25 1 92\n"
            "96 1 14 1 94\n98 1 14 2 96\n100 1 3 0 98\n102 0 0 100 0\n104 1 19 258 102\n"
            "106 1 16 1 0\n108 1 13 104 106\n110 0 0 108 0\n112 1 19 0 110\n3\ng 8 1 0 0\n"
            "f 3 104 1 2\nmain 3 112 0 0\n");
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
