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
