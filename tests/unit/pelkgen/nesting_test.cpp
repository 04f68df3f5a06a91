// The deepest nesting that a loaded heap can hold: translated like any other, with nothing bounding
// it but the heap. (The nesting pelkc can write is a golden case, also run on a small stack.)
#include <gtest/gtest.h>

#include <string>

#include "codegen/gencode.h"
#include "common/data.h"
#include "tests/support/capture.h"

namespace {

// main's body nests `levels` lists (do (do ... (do if) ...)), the innermost element a lone if atom.
// Each do takes two pairs, its list and the pair that holds the next one, so (MAX_CELLS - 8) / 4
// levels fill the largest heap but for two pairs: with main's list and the lone atom, the
// translation has two forms more under way at its deepest, the most that any loaded heap can hold.
std::string nestedDo(int levels) {
  const int main = 4 * levels + 4;
  std::string text = std::to_string(main) + " " + std::to_string(main + 2) + "\n2 1 1 0 0\n";
  for (int j = 1; j <= levels; ++j) {
    text += std::to_string(4 * j) + " 1 3 0 " + std::to_string(4 * j - 2) + "\n";
    text += std::to_string(4 * j + 2) + " 0 0 " + std::to_string(4 * j) + " 0\n";
  }
  text += std::to_string(main) + " 1 19 0 " + std::to_string(main - 2) + "\n1\nmain 3 " +
          std::to_string(main) + " 0 0\n";
  return text;
}

TEST(Nesting, TheDeepestHeapTranslates) {
  const int levels = (pelk::MAX_CELLS - 8) / 4;
  const std::string input = nestedDo(levels);
  const pelktest::Captured run = pelktest::runCaptured(pelkgen::run, input);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The comment, over as many lines as it takes, and the code apart from it.
  std::string comment, code;
  for (std::size_t at = 0; at < run.out.size();) {
    const std::size_t end = run.out.find('\n', at) + 1;
    const std::string line = run.out.substr(at, end - at);
    if (line.rfind(";; ", 0) == 0)
      comment += line.substr(3, line.size() - 4);
    else
      code += line;
    at = end;
  }
  std::string list = "(fun.0.0 ";
  for (int j = 0; j < levels; ++j) list += "(do ";
  list += "if ";
  list += std::string(static_cast<std::size_t>(levels) + 1, ')');
  EXPECT_EQ(comment, list);
  EXPECT_EQ(code,
            ".s\n.a 0\n.c\n:F" + std::to_string(4 * levels + 4) + "\n"
            "st @+1 r30 r1\nst @+2 r30 r2\nst @+3 r30 r29\nadd r30 r30 #3\n"
            // the lone if: no condition, no branches, its result in r1
            "or r0 r0 r0\njmp neq L1\nmov r1 r0 r0\njmp always L2\n:L1\nmov r1 r0 r0\n:L2\n"
            // every do yields its last element's register
            "mov r31 r1 r0\n"
            "ld r29 @-0 r30\nld r1 @-2 r30\nld r2 @-1 r30\nsub r30 r30 #3\njr r29\n\n.e\n");
}

}  // namespace
