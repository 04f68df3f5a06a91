// Object files that pelkgen refuses, each with the whole of what it prints on standard error: a
// fault of the file's format at its place there, with the line and a caret under the field; a
// program it cannot translate as a message about the run. A refused run prints nothing on standard
// output and ends with status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "codegen/emit.h"
#include "codegen/gencode.h"
#include "common/data.h"
#include "common/out.h"
#include "tests/support/capture.h"

namespace {

#define EDITED \
  "      = fix: pelkc does not write this: if a.obj was edited by hand, run pelkc on the program " \
  "again\n"
#define CUT_SHORT \
  "      = fix: the file was cut short: run pelkc on the program again to write it whole\n"

struct Refusal {
  const char* name;
  std::string input;  // the object file
  std::string err;    // all of standard error
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

// A caret under a field of `length` characters.
std::string caret(std::size_t length) { return "^" + std::string(length - 1, '~'); }

const std::string cells = std::to_string(pelk::MAX_CELLS);
const std::string lastCell = std::to_string(pelk::MAX_CELLS - 1);
const std::string heapEndTooLarge = std::to_string(pelk::MAX_CELLS + 2);
const std::string heapEnds = " is not an even number from 2 to " + cells + "\n";
const std::string recordsTooMany = std::to_string(pelk::OBJECT_MAX_SYMBOLS + 1);
const std::string nameTooLong = std::string(pelk::OBJECT_NAME_LENGTH + 1, 'n');
const std::string frameTooLarge = std::to_string(pelkgen::MAX_FRAME_VARIABLES + 1);
const std::string frameTooLargeError =
    "pelkgen: error: function main (F4) has " + frameTooLarge +
    " parameters and locals, more than the " + std::to_string(pelkgen::MAX_FRAME_VARIABLES) +
    " a routine's frame holds\n"
    "      = fix: give it fewer parameters and locals, and keep other values in global "
    "variables\n";

const Refusal refusals[] = {
    // Faults of the format, which the reader finds at their field.
    {"empty",
     "",
     "<stdin>: error: the object file is empty\n"
     "      = fix: pelkgen reads the a.obj that pelkc writes: run pelkc on the program first\n"},
    {"trunc-pair",
     "4 6\n2 1 16 7 0\n4 1 19\n",
     "<stdin>:3:7: error: the file ends where the value of pair 4 was due\n"
     "    3 | 4 1 19\n"
     "      |       ^\n" CUT_SHORT},
    {"trunc-symbols",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n",
     "<stdin>:3:11: error: the file ends where the symbol count was due\n"
     "    3 | 4 1 19 0 2\n"
     "      |           ^\n" CUT_SHORT},
    {"trunc-symbol",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4",
     "<stdin>:5:9: error: the file ends where the arity of symbol record 1 was due\n"
     "    5 | main 3 4\n"
     "      |         ^\n" CUT_SHORT},
    {"not-a-number",
     "4 6\n2 1 1x 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "<stdin>:2:5: error: the opcode of pair 2 is not a decimal number\n"
     "    2 | 2 1 1x 7 0\n"
     "      |     ^~\n" EDITED},
    {"sign-alone",
     "4 6\n2 1 16 7 0\n4 1 19 0 -\n1\nmain 3 4 0 0\n",
     "<stdin>:3:10: error: the tail of pair 4 is not a decimal number\n"
     "    3 | 4 1 19 0 -\n"
     "      |          ^\n" EDITED},
    {"number-over",
     "4 6\n2 1 16 7 2147483648\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "<stdin>:2:10: error: the tail of pair 2 does not fit in 32 bits (-2147483648 to 2147483647)\n"
     "    2 | 2 1 16 7 2147483648\n"
     "      |          ^~~~~~~~~~\n" EDITED},
    {"number-under",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 -2147483649\n",
     "<stdin>:5:12: error: the variable count of symbol record 1 does not fit in 32 bits "
     "(-2147483648 to 2147483647)\n"
     "    5 | main 3 4 0 -2147483649\n"
     "      |            ^~~~~~~~~~~\n" EDITED},
    {"tab-crlf",
     "4 6\r\n2 1 16 7 0\r\n\t4 1 19 0 x\r\n1\r\nmain 3 4 0 0\r\n",
     "<stdin>:3:11: error: the tail of pair 4 is not a decimal number\n"
     "    3 |         4 1 19 0 x\n"
     "      |                  ^\n" EDITED},
    {"start-neg",
     "-2 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "<stdin>:1:1: error: the start index -2 is outside the cell array (0 to " + lastCell + ")\n"
     "    1 | -2 6\n"
     "      | ^~\n" EDITED},
    {"start-past",
     cells + " 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "<stdin>:1:1: error: the start index " + cells + " is outside the cell array (0 to " +
         lastCell + ")\n"
         "    1 | " + cells + " 6\n"
         "      | " + caret(cells.size()) + "\n" EDITED},
    {"heap-end-above",
     "0 " + heapEndTooLarge + "\n",
     "<stdin>:1:3: error: the heap end " + heapEndTooLarge + heapEnds +
         "    1 | 0 " + heapEndTooLarge + "\n"
         "      |   " + caret(heapEndTooLarge.size()) + "\n" EDITED},
    {"heap-end-below-2",
     "0 0\n0\n",
     "<stdin>:1:3: error: the heap end 0" + heapEnds +
         "    1 | 0 0\n"
         "      |   ^\n" EDITED},
    {"heap-end-odd",
     "4 7\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "<stdin>:1:3: error: the heap end 7" + heapEnds +
         "    1 | 4 7\n"
         "      |   ^\n" EDITED},
    {"pair-index",
     "4 6\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "<stdin>:2:1: error: pair line numbered 4 where pair 2 was due: the pair lines are numbered "
     "2, 4, 6 and so on, without gaps\n"
     "    2 | 4 1 19 0 2\n"
     "      | ^\n" EDITED},
    {"head-flag",
     "4 6\n2 2 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "<stdin>:2:3: error: the atom flag of pair 2 is 2, not 0 or 1\n"
     "    2 | 2 2 16 7 0\n"
     "      |   ^\n" EDITED},
    {"opcode-range",
     "4 6\n2 1 128 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "<stdin>:2:5: error: the opcode of pair 2 is 128, outside 0 to 127\n"
     "    2 | 2 1 128 7 0\n"
     "      |     ^~~\n" EDITED},
    {"opcode-on-list-head",
     "4 6\n2 1 16 7 0\n4 0 19 2 0\n1\nmain 3 4 0 0\n",
     "<stdin>:3:5: error: the opcode of pair 4 is 19, but its atom flag says its head is no atom\n"
     "    3 | 4 0 19 2 0\n"
     "      |     ^~\n" EDITED},
    {"value-neg",
     "4 6\n2 1 16 -1 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "<stdin>:2:8: error: the value of pair 2 is -1, outside 0 to 16777215\n"
     "    2 | 2 1 16 -1 0\n"
     "      |        ^~\n" EDITED},
    {"value-range",
     "4 6\n2 1 16 16777216 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "<stdin>:2:8: error: the value of pair 2 is 16777216, outside 0 to 16777215\n"
     "    2 | 2 1 16 16777216 0\n"
     "      |        ^~~~~~~~\n" EDITED},
    {"head-not-lower",
     "4 6\n2 1 16 7 0\n4 0 0 4 0\n1\nmain 3 4 0 0\n",
     "<stdin>:3:7: error: the head of pair 4 is 4, which is not NIL (0), an atom or a lower pair\n"
     "    3 | 4 0 0 4 0\n"
     "      |       ^\n" EDITED},
    {"head-odd",
     "4 6\n2 1 16 7 0\n4 0 0 3 0\n1\nmain 3 4 0 0\n",
     "<stdin>:3:7: error: the head of pair 4 is 3, which is not NIL (0), an atom or a lower pair\n"
     "    3 | 4 0 0 3 0\n"
     "      |       ^\n" EDITED},
    {"tail-not-lower",
     "4 6\n2 1 16 7 4\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "<stdin>:2:10: error: the tail of pair 2 is 4, which is not NIL (0), an atom or a lower pair\n"
     "    2 | 2 1 16 7 4\n"
     "      |          ^\n" EDITED},
    {"shared",
     "8 10\n2 1 16 7 0\n4 0 0 2 0\n6 1 19 0 2\n8 1 19 0 4\n2\nf 3 6 0 0\nmain 3 8 0 0\n",
     "<stdin>:4:10: error: pair 6 names pair 2, which pair 4 names already: a pair belongs to "
     "one list only\n"
     "    4 | 6 1 19 0 2\n"
     "      |          ^\n" EDITED},
    {"count-neg",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n-1\nmain 3 4 0 0\n",
     "<stdin>:4:1: error: the symbol count -1 is negative\n"
     "    4 | -1\n"
     "      | ^~\n" EDITED},
    {"too-many-symbols",
     "0 2\n" + recordsTooMany + "\n",
     "<stdin>:2:1: error: too many symbol records: " + recordsTooMany + " (limit is " +
         std::to_string(pelk::OBJECT_MAX_SYMBOLS) + ")\n"
         "    2 | " + recordsTooMany + "\n"
         "      | " + caret(recordsTooMany.size()) + "\n" EDITED},
    {"name-too-long",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\n" + nameTooLong + " 3 4 0 0\n",
     "<stdin>:5:1: error: the name of symbol record 1 is longer than " +
         std::to_string(pelk::OBJECT_NAME_LENGTH) + " characters\n"
         "    5 | " + nameTooLong + " 3 4 0 0\n"
         "      | " + caret(nameTooLong.size()) + "\n" EDITED},
    {"type",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 7 4 0 0\n",
     "<stdin>:5:6: error: symbol record 1 (main) has type 7, not 3 (function) or 8 (global)\n"
     "    5 | main 7 4 0 0\n"
     "      |      ^\n" EDITED},
    {"function-val-not-fun",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 2 0 0\n",
     "<stdin>:5:8: error: function record 1 (main) has the value 2, which is no function list (a "
     "loaded pair headed by a fun atom)\n"
     "    5 | main 3 2 0 0\n"
     "      |        ^\n" EDITED},
    {"function-val-not-loaded",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 6 0 0\n",
     "<stdin>:5:8: error: function record 1 (main) has the value 6, which is no function list (a "
     "loaded pair headed by a fun atom)\n"
     "    5 | main 3 6 0 0\n"
     "      |        ^\n" EDITED},
    {"record-neg",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 -1\n",
     "<stdin>:5:12: error: function record 1 (main) has -1 parameters and locals\n"
     "    5 | main 3 4 0 -1\n"
     "      |            ^~\n" EDITED},
    {"trailing",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n\nmain 3 4 0 0\n",
     "<stdin>:7:1: error: text after the last symbol record (the symbol count is 1)\n"
     "    7 | main 3 4 0 0\n"
     "      | ^~~~\n" EDITED},
    // What the translation refuses: a frame that does not fit, a fun atom that heads no list, a
    // callee without a record.
    {"frame-too-large-in-the-record",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 " + frameTooLarge + "\n", frameTooLargeError},
    {"frame-too-large-in-the-fun-atom",
     "4 6\n2 1 16 7 0\n4 1 19 " + frameTooLarge + " 2\n1\nmain 3 4 0 0\n", frameTooLargeError},
    {"fun-params",
     "4 6\n2 1 16 7 0\n4 1 19 256 2\n1\nmain 3 4 0 0\n",
     "pelkgen: error: function main (F4) has more parameters (1) than parameters and locals "
     "(0)\n" EDITED},
    {"fun-inside",
     "10 12\n2 1 19 0 0\n4 0 0 2 0\n6 1 3 0 4\n8 0 0 6 0\n10 1 19 0 8\n1\nmain 3 10 0 0\n",
     "pelkgen: error: function main (F10) holds a fun atom in its body\n" EDITED},
    {"call-unknown",
     "8 10\n2 1 16 7 0\n4 1 19 0 2\n6 1 13 99 0\n8 1 19 0 6\n2\nf 3 4 0 0\nmain 3 8 0 0\n",
     "pelkgen: error: function main (F8) calls F99, which no function record names\n"
     "      = fix: a function named like a keyword gets no record in a.obj: give it another "
     "name\n"},
    {"call-from-function-without-record",
     "4 6\n2 1 13 99 0\n4 1 19 0 2\n0\n",
     "pelkgen: error: function F4 calls F99, which no function record names\n"
     "      = fix: a function named like a keyword gets no record in a.obj: give it another "
     "name\n"},
};

// A case's name as a test's: its dashes become underscores.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (ch == '-') ch = '_';
  return name;
}

class Refused : public testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithItsMessageAndNoProgram) {
  const Refusal& c = GetParam();
  const pelktest::Captured run = pelktest::runCaptured(pelkgen::run, c.input);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(File, Refused, testing::ValuesIn(refusals), caseName<Refusal>);

// The faults of the translation in main, the last routine, after so many routines that their text
// alone is longer than the output's buffer: the check meets each one before anything is printed,
// and a fault of a record before one that a walk meets.
struct LateFault {
  const char* name;
  // main's pairs from index `first` on, its list last; its record's variables.
  std::string (*pairs)(int first);
  int recordVariables;
  // The message, with main's list at `list`.
  std::string (*err)(int list);
};

std::string pairLine(int index, bool atom, int opcode, int value, int tail) {
  return std::to_string(index) + (atom ? " 1 " : " 0 ") + std::to_string(opcode) + " " +
         std::to_string(value) + " " + std::to_string(tail) + "\n";
}

std::string pairLine(int index, pelk::Opcode op, int value, int tail) {
  return pairLine(index, true, pelk::number(op), value, tail);
}

std::string mainName(int list) { return "function main (F" + std::to_string(list) + ")"; }

std::string registersMessage(int list) {
  return "pelkgen: error: " + mainName(list) +
         " needs more registers than r1 to r28 hold at once\n"
         "      = fix: keep part of the expression in a local with set, or nest it less deeply\n";
}

std::string callMessage(int list, int callee) {
  return "pelkgen: error: " + mainName(list) + " calls F" + std::to_string(callee) +
         ", which no function record names\n"
         "      = fix: a function named like a keyword gets no record in a.obj: give it another "
         "name\n";
}

std::string funAtomMessage(int list) {
  return "pelkgen: error: " + mainName(list) + " holds a fun atom in its body\n" EDITED;
}

using pelk::Opcode;
const int LITERAL = pelk::number(Opcode::Literal);
const int FUN_ATOM = pelk::makeAtom(Opcode::Function, 0);

// The elements of a do, each a lone atom of `opcodes`' in turn, the first at `first`, and `last`
// in the last tail: the pair of the last element is the lowest, and each names the one after it
// in its tail. Returns the lines and the do's list, the pair after them.
std::pair<std::string, int> doOfAtoms(int first, const std::vector<int>& opcodes, int last = 0) {
  std::string text;
  const int n = static_cast<int>(opcodes.size());
  for (int j = 0; j < n; ++j)
    text += pairLine(first + 2 * j, true, opcodes[static_cast<std::size_t>(n - 1 - j)], 1,
                     j == 0 ? last : first + 2 * j - 2);
  const int list = first + 2 * n;
  return {text + pairLine(list, Opcode::Do, 0, list - 2), list};
}

// (fun call.99): a call of a pair that holds nothing.
std::string callOf99(int first) {
  return pairLine(first, Opcode::Call, 99, 0) + pairLine(first + 2, Opcode::Function, 0, first);
}

// (The register fault of the last routine is a row of TakesOneTooMany below.)
const LateFault lateFaults[] = {
    {"call-unknown", callOf99, 0, [](int list) { return callMessage(list, 99); }},
    {"fun-inside",  // (do (fun)): the inner list is a routine of its own, printed before main
     [](int first) {
       return pairLine(first, Opcode::Function, 0, 0) + pairLine(first + 2, false, 0, first, 0) +
              pairLine(first + 4, Opcode::Do, 0, first + 2) +
              pairLine(first + 6, false, 0, first + 4, 0) +
              pairLine(first + 8, Opcode::Function, 0, first + 6);
     },
     0, funAtomMessage},
    {"record-before-call", callOf99, pelkgen::MAX_FRAME_VARIABLES + 1,
     [](int list) {
       return "pelkgen: error: " + mainName(list) + " has " + frameTooLarge +
              " parameters and locals, more than the " +
              std::to_string(pelkgen::MAX_FRAME_VARIABLES) +
              " a routine's frame holds\n"
              "      = fix: give it fewer parameters and locals, and keep other values in "
              "global variables\n";
     }},
};

// The faults that the reader's notes must not hide: a routine that reaches pairs below the
// routine before it, a fun atom as an element, calls of a pair that is no function list and of one
// that has no record.
const LateFault hiddenFaults[] = {
    {"registers-below-the-routine-before",  // main's do lies below a routine (fun.0.0 . lit.7)
     [](int first) {
       const auto [elements, list] =
           doOfAtoms(first, std::vector<int>(pelkgen::HIGHEST_TEMPORARY + 1, LITERAL));
       return elements + pairLine(list + 2, Opcode::Literal, 7, 0) +
              pairLine(list + 4, Opcode::Function, 0, list + 2) +
              pairLine(list + 6, false, 0, list, 0) +
              pairLine(list + 8, Opcode::Function, 0, list + 6);
     },
     0, registersMessage},
    {"registers-and-a-literal-in-a-tail",  // (do 1 1 ... 1 . 1): the last literal as a tail
     [](int first) {
       const auto [elements, list] =
           doOfAtoms(first, std::vector<int>(pelkgen::HIGHEST_TEMPORARY, LITERAL),
                     pelk::makeAtom(Opcode::Literal, 1));
       return elements + pairLine(list + 2, false, 0, list, 0) +
              pairLine(list + 4, Opcode::Function, 0, list + 2);
     },
     0, registersMessage},
    {"fun-atom-as-element",  // (fun (do . fun.0.0))
     [](int first) {
       return pairLine(first, Opcode::Do, 0, FUN_ATOM) + pairLine(first + 2, false, 0, first, 0) +
              pairLine(first + 4, Opcode::Function, 0, first + 2);
     },
     0, funAtomMessage},
    {"call-of-a-pair-that-is-no-function",  // (fun call.first) where first holds lit.7
     [](int first) {
       return pairLine(first, Opcode::Literal, 7, 0) + pairLine(first + 2, Opcode::Call, first, 0) +
              pairLine(first + 4, Opcode::Function, 0, first + 2);
     },
     0, [](int list) { return callMessage(list, list - 4); }},
    {"call-of-a-function-without-record",  // (fun call.4): the routine at 4 has no record
     [](int first) {
       return pairLine(first, Opcode::Call, 4, 0) + pairLine(first + 2, Opcode::Function, 0, first);
     },
     0, [](int list) { return callMessage(list, 4); }},
};

void PrintTo(const LateFault& f, std::ostream* os) { *os << f.name; }

// Routines (fun.0.0 . lit.7) at pairs 2 to 4 * count, then main from `pairs`.
std::string afterRoutines(int count, const std::string& mainPairs, int mainList, int variables) {
  std::string text = std::to_string(mainList) + " " + std::to_string(mainList + 2) + "\n";
  for (int i = 0; i < count; ++i)
    text += pairLine(4 * i + 2, Opcode::Literal, 7, 0) +
            pairLine(4 * i + 4, Opcode::Function, 0, 4 * i + 2);
  return text + mainPairs + "1\nmain 3 " + std::to_string(mainList) + " 0 " +
         std::to_string(variables) + "\n";
}

// The routines before main in the tests below, and main's first pair after them.
constexpr int ROUTINES = 1000;
constexpr int FIRST_MAIN_PAIR = 4 * ROUTINES + 2;

// Without main, the routines translate, into more text than the output's buffer holds.
TEST(RoutinesBeforeMain, FillTheOutputBuffer) {
  const pelktest::Captured routines =
      pelktest::runCaptured(pelkgen::run, afterRoutines(ROUTINES, "", FIRST_MAIN_PAIR - 2, 0));
  ASSERT_EQ(routines.status, 0) << routines.err;
  EXPECT_GT(routines.out.size(), pelk::Out::CAPACITY);
}

class RefusedLate : public testing::TestWithParam<LateFault> {};

TEST_P(RefusedLate, BeforeAnythingIsPrinted) {
  const LateFault& f = GetParam();
  const std::string pairs = f.pairs(FIRST_MAIN_PAIR);
  const int list =
      FIRST_MAIN_PAIR + static_cast<int>(std::count(pairs.begin(), pairs.end(), '\n')) * 2 - 2;
  const pelktest::Captured run = pelktest::runCaptured(
      pelkgen::run, afterRoutines(ROUTINES, pairs, list, f.recordVariables));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, f.err(list));
}

INSTANTIATE_TEST_SUITE_P(LastRoutine, RefusedLate, testing::ValuesIn(lateFaults),
                         caseName<LateFault>);
INSTANTIATE_TEST_SUITE_P(NotNoted, RefusedLate, testing::ValuesIn(hiddenFaults),
                         caseName<LateFault>);

// main's body a do of as many literals as there are registers to take, then a lone atom of each
// opcode whose translation takes a register: it takes one too many.
class TakesOneTooMany : public testing::TestWithParam<pelk::Opcode> {};

TEST_P(TakesOneTooMany, AfterTheLiterals) {
  std::vector<int> opcodes(pelkgen::HIGHEST_TEMPORARY, LITERAL);
  opcodes.push_back(pelk::number(GetParam()));
  const auto [elements, doList] = doOfAtoms(FIRST_MAIN_PAIR, opcodes);
  const int list = doList + 4;
  const std::string pairs = elements + pairLine(doList + 2, false, 0, doList, 0) +
                            pairLine(list, Opcode::Function, 0, doList + 2);
  const pelktest::Captured run =
      pelktest::runCaptured(pelkgen::run, afterRoutines(ROUTINES, pairs, list, 0));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, registersMessage(list));
}

INSTANTIATE_TEST_SUITE_P(LastRoutine, TakesOneTooMany,
                         testing::Values(Opcode::Literal, Opcode::LoadGlobal,
                                         Opcode::LoadLocalIndexed, Opcode::LoadGlobalIndexed,
                                         Opcode::StoreGlobalIndexed, Opcode::Add,
                                         Opcode::Subtract, Opcode::Equal, Opcode::Less,
                                         Opcode::Greater, Opcode::If));

}  // namespace
