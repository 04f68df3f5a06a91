// The trace of a run: for each line of the program text, the node pair whose translation printed
// it. Each case shows the program text with that pair before each line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/gencode.h"
#include "tests/support/capture.h"

namespace {

// Each line of `text` with its pair before it: "PAIR|LINE".
std::string annotated(const std::string& text, const std::vector<int>& pairs) {
  // Relies on the last line of `text` ending in a newline like the others: the position just after
  // a newline is both the end of one piece and the start of the next. Empty text with no pairs
  // gives an empty string.
  std::string s;
  std::size_t line = 0;
  for (std::size_t at = 0; at < text.size(); ++line) {
    const std::size_t end = text.find('\n', at) + 1;
    // A line past the end of `pairs` gets "?" instead of an out-of-range read, so a short trace
    // shows up in the compared text at the line where it stops.
    s += (line < pairs.size() ? std::to_string(pairs[line]) : "?") + "|" +
         text.substr(at, end - at);
    at = end;
  }
  // `line` now holds the number of lines in the text. Three lines with five pairs would add "(5
  // pairs recorded)", which no expected text contains, so surplus pairs fail the comparison too.
  if (pairs.size() != line) s += "(" + std::to_string(pairs.size()) + " pairs recorded)\n";
  return s;
}

// Runs the input twice, with and without a trace, and returns the traced output with its pairs in
// front. A test that compares this string therefore checks the program text and the trace
// together.
std::string traced(const std::string& input) {
  pelkgen::Trace trace;
  // If a run appended to these entries instead of replacing them, the pairs would sit two lines
  // too late and the count would be two too high.
  trace.linePairs = {7, 7};  // a trace is recorded afresh
  // `runCaptured` hands over only a Run, so the lambda supplies the second argument; it writes
  // into the local `trace`, which is read after the call returns.
  const pelktest::Captured withTrace =
      pelktest::runCaptured([&](const pelk::Run& r) { return pelkgen::run(r, &trace); }, input);
  // The trace changes nothing in the run.
  const pelktest::Captured plain = pelktest::runCaptured(pelkgen::run, input);
  // These are EXPECTs because an ASSERT cannot stand in a function that returns a value; after a
  // mismatch the annotated text is still returned for the caller to compare.
  EXPECT_EQ(withTrace.status, plain.status);
  EXPECT_EQ(withTrace.out, plain.out);
  EXPECT_EQ(withTrace.err, plain.err);
  return annotated(withTrace.out, trace.linePairs);
}

// One row of the table below: an object file and the whole annotated output it must give.
struct Traced {
  const char* name;
  // The header comes first, then the pair lines, the number of function records and the records.
  // In a function's atom the value holds both counts: 257 is 1 * 256 + 1, shown as fun.1.1 in the
  // output.
  const char* input;  // the object file
  // Pair 0 marks lines that belong to no node: the section marks, the data slots, the blank line
  // after a function and the closing .e.
  const char* lines;  // the program text, each line after its pair and "|"
};

// An operand that needs no line of its own leaves no pair in the trace: in the first case literal
// 1 (pair 2) is folded into the add, whose line is pair 6's, while literal 41 (pair 12) has to be
// loaded and so appears. Labels are numbered through the whole program, so the second function of
// the second case starts at L5. In the third case the tail of pair 4 is itself the atom lit.5, and
// its load is recorded under pair 4.
const Traced traces[] = {
    // a literal argument, its store and the jump, inside sys
    {"overview-call-and-sys",
     "22 24\n"
     "2 1 16 1 0\n"
     "4 1 14 1 2\n"
     "6 1 6 0 4\n"
     "8 0 0 6 0\n"
     "10 1 19 257 8\n"
     "12 1 16 41 0\n"
     "14 1 13 10 12\n"
     "16 0 0 14 0\n"
     "18 1 20 1 16\n"
     "20 0 0 18 0\n"
     "22 1 19 0 20\n"
     "2\n"
     "inc 3 10 1 1\n"
     "main 3 22 0 0\n",
     "0|.s\n"
     "0|F10_1 100\n"
     "0|.a 0\n"
     "0|.c\n"
     "10|;; (fun.1.1 (+ get.1 lit.1 ))\n"
     "10|:F10\n"
     "10|st @+1 r30 r1\n"
     "10|st @+2 r30 r2\n"
     "10|st @+3 r30 r3\n"
     "10|st @+4 r30 r29\n"
     "10|add r30 r30 #4\n"
     "10|ld r1 F10_1\n"
     "6|add r2 r1 #1\n"
     "10|mov r31 r2 r0\n"
     "10|ld r29 @-0 r30\n"
     "10|ld r1 @-3 r30\n"
     "10|ld r2 @-2 r30\n"
     "10|ld r3 @-1 r30\n"
     "10|sub r30 r30 #4\n"
     "10|jr r29\n"
     "0|\n"
     "22|;; (fun.0.0 (sys (call.10 lit.41 )))\n"
     "22|:F22\n"
     "22|st @+1 r30 r1\n"
     "22|st @+2 r30 r2\n"
     "22|st @+3 r30 r29\n"
     "22|add r30 r30 #3\n"
     "12|ld r1 #41\n"
     "14|st F10_1 r1\n"
     "14|jal r29 F10\n"
     "18|trap print r31\n"
     "22|mov r31 r0 r0\n"
     "22|ld r29 @-0 r30\n"
     "22|ld r1 @-2 r30\n"
     "22|ld r2 @-1 r30\n"
     "22|sub r30 r30 #3\n"
     "22|jr r29\n"
     "0|\n"
     "0|.e\n"},
    // the labels and tests are the loop's and the if's; the comparison's lines are its own
    {"loop-and-conditional",
     "38 40\n"
     "2 1 16 10 0\n"
     "4 1 14 1 2\n"
     "6 1 11 0 4\n"
     "8 1 16 1 0\n"
     "10 1 14 1 8\n"
     "12 1 6 0 10\n"
     "14 0 0 12 0\n"
     "16 1 15 1 14\n"
     "18 0 0 16 0\n"
     "20 0 0 6 18\n"
     "22 1 2 0 20\n"
     "24 0 0 22 0\n"
     "26 1 19 257 24\n"
     "28 1 16 7 0\n"
     "30 1 16 5 28\n"
     "32 1 14 1 30\n"
     "34 1 1 0 32\n"
     "36 0 0 34 0\n"
     "38 1 19 257 36\n"
     "2\n"
     "f 3 26 1 1\n"
     "g 3 38 1 1\n",
     "0|.s\n"
     "0|F26_1 100\n"
     "0|F38_1 101\n"
     "0|.a 0\n"
     "0|.c\n"
     "26|;; (fun.1.1 (while (< get.1 lit.10 )(put.1 (+ get.1 lit.1 ))))\n"
     "26|:F26\n"
     "26|st @+1 r30 r1\n"
     "26|st @+2 r30 r2\n"
     "26|st @+3 r30 r3\n"
     "26|st @+4 r30 r29\n"
     "26|add r30 r30 #4\n"
     "26|ld r1 F26_1\n"
     "22|:L1\n"
     "2|ld r2 #10\n"
     "6|sub r3 r1 r2\n"
     "6|jmp lt L3\n"
     "6|ld r3 #0\n"
     "6|jmp always L4\n"
     "6|:L3\n"
     "6|ld r3 #1\n"
     "6|:L4\n"
     "22|or r3 r3 r0\n"
     "22|jmp neq L2\n"
     "12|add r2 r1 #1\n"
     "16|mov r1 r2 r0\n"
     "22|jmp always L1\n"
     "22|:L2\n"
     "26|mov r31 r0 r0\n"
     "26|ld r29 @-0 r30\n"
     "26|ld r1 @-3 r30\n"
     "26|ld r2 @-2 r30\n"
     "26|ld r3 @-1 r30\n"
     "26|sub r30 r30 #4\n"
     "26|jr r29\n"
     "0|\n"
     "38|;; (fun.1.1 (if get.1 lit.5 lit.7 ))\n"
     "38|:F38\n"
     "38|st @+1 r30 r1\n"
     "38|st @+2 r30 r2\n"
     "38|st @+3 r30 r3\n"
     "38|st @+4 r30 r29\n"
     "38|add r30 r30 #4\n"
     "38|ld r1 F38_1\n"
     "34|or r1 r1 r0\n"
     "34|jmp neq L5\n"
     "30|ld r3 #5\n"
     "34|mov r2 r3 r0\n"
     "34|jmp always L6\n"
     "34|:L5\n"
     "28|ld r3 #7\n"
     "34|mov r2 r3 r0\n"
     "34|:L6\n"
     "38|mov r31 r2 r0\n"
     "38|ld r29 @-0 r30\n"
     "38|ld r1 @-3 r30\n"
     "38|ld r2 @-2 r30\n"
     "38|ld r3 @-1 r30\n"
     "38|sub r30 r30 #4\n"
     "38|jr r29\n"
     "0|\n"
     "0|.e\n"},
    // an atom that stands in a tail has no pair of its own: its line is its form's
    {"call-without-arguments-and-atom-in-a-tail",
     "16 18\n"
     "2 1 19 0 0\n"
     "4 1 20 1 -1879048187\n"
     "6 0 0 4 0\n"
     "8 1 13 2 0\n"
     "10 0 0 8 6\n"
     "12 1 3 0 10\n"
     "14 0 0 12 0\n"
     "16 1 19 0 14\n"
     "2\n"
     "f 3 2 0 0\n"
     "main 3 16 0 0\n",
     "0|.s\n"
     "0|.a 0\n"
     "0|.c\n"
     "2|;; (fun.0.0 )\n"
     "2|:F2\n"
     "2|st @+1 r30 r1\n"
     "2|st @+2 r30 r2\n"
     "2|st @+3 r30 r29\n"
     "2|add r30 r30 #3\n"
     "2|mov r31 r0 r0\n"
     "2|ld r29 @-0 r30\n"
     "2|ld r1 @-2 r30\n"
     "2|ld r2 @-1 r30\n"
     "2|sub r30 r30 #3\n"
     "2|jr r29\n"
     "0|\n"
     "16|;; (fun.0.0 (do (call.2 )(sys lit.5 )))\n"
     "16|:F16\n"
     "16|st @+1 r30 r1\n"
     "16|st @+2 r30 r2\n"
     "16|st @+3 r30 r29\n"
     "16|add r30 r30 #3\n"
     "8|jal r29 F2\n"
     "4|ld r1 #5\n"
     "4|trap print r1\n"
     "16|mov r31 r0 r0\n"
     "16|ld r29 @-0 r30\n"
     "16|ld r1 @-2 r30\n"
     "16|ld r2 @-1 r30\n"
     "16|sub r30 r30 #3\n"
     "16|jr r29\n"
     "0|\n"
     "0|.e\n"},
};

TEST(Trace, EachLineHasTheNodeThatPrintedIt) {
  // A case that fails does not stop the loop, so the remaining rows are still checked; the name
  // tells which row it was.
  for (const Traced& t : traces) EXPECT_EQ(traced(t.input), t.lines) << t.name;
}

// A comment too long for one line goes on over several, all of them the function's.
TEST(Trace, ACommentOverSeveralLinesIsTheFunctions) {
  // main's body is (do get.1 get.1 ...), 400 elements that print no code.
  std::string pairs;
  // Pair indices are even and start at 2, so the 400 elements take 2 to 800 and the loop leaves
  // `pair` at 802.
  int pair = 2;
  // The list is built from its end: pair 2 has tail 0 and each later pair names the one before it,
  // which makes 800 the first element.
  for (int k = 0; k < 400; ++k, pair += 2)
    pairs += std::to_string(pair) + " 1 14 1 " + std::to_string(k ? pair - 2 : 0) + "\n";
  // The do atom at 802 takes the list as its tail, and the pair at 804 holds it as the body's one
  // form.
  pairs += std::to_string(pair) + " 1 3 0 " + std::to_string(pair - 2) + "\n";
  pairs += std::to_string(pair + 2) + " 0 0 " + std::to_string(pair) + " 0\n";
  // This is 802 + 4 = 806. The expected text below spells out F806, so another number of elements
  // means changing those names as well.
  const int main = pair + 4;
  pairs += std::to_string(main) + " 1 19 1 " + std::to_string(pair + 2) + "\n";
  const std::string input = std::to_string(main) + " " + std::to_string(main + 2) + "\n" + pairs +
                            "1\nmain 3 " + std::to_string(main) + " 0 1\n";
  const std::string lines = traced(input);
  const std::string m = std::to_string(main) + "|";
  // The fixed lines before the function; their length is also where the first comment line must
  // begin.
  std::string wanted = "0|.s\n0|F806_1 100\n0|.a 0\n0|.c\n";
  std::size_t comments = 0;
  // Steps over consecutive lines that start with main's pair and ";; "; the 3 is the length of
  // that mark. A continuation line recorded under another pair would end the count early.
  for (std::size_t at = wanted.size(); lines.compare(at, m.size() + 3, m + ";; ") == 0; ++comments)
    at = lines.find('\n', at) + 1;
  // Each element prints as "get.1 ", six characters, so the elements alone make 2400 characters of
  // comment, which go over two lines.
  EXPECT_EQ(comments, 2u);
  // Only the start is printed on failure, since the comment lines are very long.
  EXPECT_EQ(lines.compare(0, wanted.size(), wanted), 0) << lines.substr(0, 80);
  const std::string routine = lines.substr(lines.find(m + ":F806"));
  // No element has a line here, yet the last one still gives the do its value, hence the move from
  // r1, the register of variable 1. One variable makes a frame of 1 + 3 = 4 slots: r1 to r3 and
  // the return address.
  EXPECT_EQ(routine, m + ":F806\n" + m + "st @+1 r30 r1\n" + m + "st @+2 r30 r2\n" + m +
                         "st @+3 r30 r3\n" + m + "st @+4 r30 r29\n" + m + "add r30 r30 #4\n" + m +
                         "mov r31 r1 r0\n" + m + "ld r29 @-0 r30\n" + m + "ld r1 @-3 r30\n" + m +
                         "ld r2 @-2 r30\n" + m + "ld r3 @-1 r30\n" + m + "sub r30 r30 #4\n" + m +
                         "jr r29\n0|\n0|.e\n");
}

// A run that fails leaves no trace.
TEST(Trace, ARefusedRunRecordsNothing) {
  pelkgen::Trace trace;
  // Starting from a filled trace shows that the refused run empties it; an empty one would pass
  // even if the run never touched it.
  trace.linePairs = {7};
  const pelktest::Captured c = pelktest::runCaptured(
      [&](const pelk::Run& r) { return pelkgen::run(r, &trace); },
      "4 6\n2 1 13 99 0\n4 1 19 0 2\n0\n");
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.out, "");
  EXPECT_TRUE(trace.linePairs.empty());
}

}  // namespace
