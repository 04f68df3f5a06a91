// What a run records for the playground when asked: the address the listing shows for each line
// read, and for each instruction record the lines of its mnemonic and of its last operand.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "tests/support/capture.h"

namespace kivasm {

// How a failing test shows a record's lines.
void PrintTo(const Trace::Lines& l, std::ostream* os) {
  *os << "{" << l.first << ", " << l.last << "}";
}

namespace {

struct TraceCase {
  const char* name;
  std::string input;
  std::string out;
  std::vector<int> lineAddresses;
  std::vector<Trace::Lines> recordLines;
  int status;
};

TEST(Trace, LinesAndRecords) {
  const std::string blanks(LINE_BUFFER - 3, ' ');  // the operand of jr begins the next piece
  const TraceCase cases[] = {
      {"labels, comments, a split instruction, two on a line",
       ".s\nG1 100\n.a 0\n.c\n;; c\n:F1\nld r1 #7\nadd r1\nr1 #1\njr r29 jr r1\n.e\n",
       "a 0\nL 2 1 7\nD 7 1 1 1\nX 31 29 0 0 11\nX 31 1 0 0 11\ne\n",
       {0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 4},
       {{6, 6}, {7, 8}, {9, 9}, {9, 9}},
       0},
      {"a start address", ".s\n.a 100\n.c\njr r1\n.e\n", "a 100\nX 31 1 0 0 11\ne\n",
       {0, 0, 100, 100, 101}, {{3, 3}}, 0},
      {"a long line read in pieces", ".s\n.a 0\n.c\n" + blanks + "jr r1\n.e\n",
       "a 0\nX 31 1 0 0 11\ne\n", {0, 0, 0, 0, 0, 1}, {{3, 4}}, 0},
      {"stopped by an error: what was read", ".s\n.a 0\n.c\njr r1\nfoo\n",
       "line 5 error : undefined op symbol FOO\nfoo\n", {0, 0, 0, 0, 1}, {{3, 3}}, 1},
      {"the empty input", "", "line 0 error : unexpected end of input symbol \n", {}, {}, 1},
  };
  for (const TraceCase& c : cases) {
    pelktest::TempDir dir;
    Trace trace;
    trace.lineAddresses = {7, 7};  // a run fills the trace from empty
    trace.recordLines = {{7, 7}};
    const pelktest::Captured r =
        pelktest::runCaptured([&](const pelk::Run& run) { return kivasm::run(run, &trace); },
                              c.input);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(trace.lineAddresses, c.lineAddresses) << c.name;
    EXPECT_EQ(trace.recordLines, c.recordLines) << c.name;
  }
}

}  // namespace
}  // namespace kivasm
