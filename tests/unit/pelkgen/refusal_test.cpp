// Object files that pelkgen refuses, each with the one message line it prints on standard error:
// a run prints nothing on standard output and ends with status 1.
#include <gtest/gtest.h>

#include "codegen/gencode.h"
#include "tests/support/capture.h"

namespace {

struct Refusal {
  const char* name;
  const char* input;    // the object file
  const char* message;  // after "error: ", before the line feed
};

const Refusal refusals[] = {
    // Malformed files, which the reader refuses at the line of the fault.
    {"empty",
     "",
     "line 1: the file ends where the start index was due"},
    {"function-val-not-fun",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 2 0 0\n",
     "line 5: function record 1 (main) has val 2, which is not a loaded pair headed by a fun atom"},
    {"function-val-not-loaded",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 6 0 0\n",
     "line 5: function record 1 (main) has val 6, which is not a loaded pair headed by a fun atom"},
    {"head-flag",
     "4 6\n2 2 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "line 2: the head flag of pair 2 is 2, not 0 or 1"},
    {"head-not-lower",
     "4 6\n2 1 16 7 0\n4 0 0 4 0\n1\nmain 3 4 0 0\n",
     "line 3: pair 4 has a head that is not NIL, an atom or a lower pair"},
    {"head-odd",
     "4 6\n2 1 16 7 0\n4 0 0 3 0\n1\nmain 3 4 0 0\n",
     "line 3: pair 4 has a head that is not NIL, an atom or a lower pair"},
    {"heap-size-above-memend",
     "0 110002\n",
     "line 1: the heap size 110002 is not an even number from 2 to 110000"},
    {"heap-size-below-2",
     "0 0\n0\n",
     "line 1: the heap size 0 is not an even number from 2 to 110000"},
    {"heap-size-odd",
     "4 7\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "line 1: the heap size 7 is not an even number from 2 to 110000"},
    {"name-too-long",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nabcdefghijklmnopqrstuvwxyz012345 3 4 0 0\n",
     "line 5: the name of symbol record 1 is longer than 31 characters"},
    {"not-a-number",
     "4 6\n2 1 1x 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "line 2: the opcode of pair 2 is not a decimal number"},
    {"number-over-32-bits",
     "4 6\n2 1 16 7 2147483648\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "line 2: the tail of pair 2 does not fit in 32 bits"},
    {"number-under-32-bits",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 -2147483649\n",
     "line 5: the lv of symbol record 1 does not fit in 32 bits"},
    {"opcode-on-list-head",
     "4 6\n2 1 16 7 0\n4 0 19 2 0\n1\nmain 3 4 0 0\n",
     "line 3: the opcode of pair 4 is 19 on a head that is not an atom"},
    {"opcode-range",
     "4 6\n2 1 128 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "line 2: the opcode of pair 2 is 128, outside 0 to 127"},
    {"pair-index-mismatch",
     "4 6\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "line 2: pair line numbered 4 where pair 2 was due"},
    {"shared-pair",
     "8 10\n2 1 16 7 0\n4 0 0 2 0\n6 1 19 0 2\n8 1 19 0 4\n2\nf 3 6 0 0\nmain 3 8 0 0\n",
     "line 4: pair 6 names pair 2, which pair 4 names already"},
    {"sign-alone",
     "4 6\n2 1 16 7 0\n4 1 19 0 -\n1\nmain 3 4 0 0\n",
     "line 3: the tail of pair 4 is not a decimal number"},
    {"start-negative",
     "-2 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "line 1: the start index -2 is outside the cell array (0 to 109999)"},
    {"start-past-cells",
     "110000 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "line 1: the start index 110000 is outside the cell array (0 to 109999)"},
    {"symbol-count-negative",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n-1\nmain 3 4 0 0\n",
     "line 4: the symbol count -1 is negative"},
    {"symbol-type",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 7 4 0 0\n",
     "line 5: symbol record 1 (main) has type 7, not 3 (function) or 8 (global)"},
    {"tail-not-lower",
     "4 6\n2 1 16 7 4\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "line 2: pair 2 has a tail that is not NIL, an atom or a lower pair"},
    {"trailing-text",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n\nmain 3 4 0 0\n",
     "line 7: text after the last symbol record"},
    {"truncated-before-symbols",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n",
     "line 4: the file ends where the symbol count was due"},
    {"truncated-in-pair",
     "4 6\n2 1 16 7 0\n4 1 19\n",
     "line 4: the file ends where the head value of pair 4 was due"},
    {"truncated-in-symbol",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4",
     "line 5: the file ends where the arity of symbol record 1 was due"},
    {"value-negative",
     "4 6\n2 1 16 -1 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "line 2: the head value of pair 2 is -1, outside 0 to 16777215"},
    {"value-range",
     "4 6\n2 1 16 16777216 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n",
     "line 2: the head value of pair 2 is 16777216, outside 0 to 16777215"},
    // Limits of the records, checked by the reader.
    {"record-locals-28",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 28\n",
     "line 5: function record 1 (main) has 28 parameters and locals, outside 0 to 27"},
    {"record-locals-negative",
     "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 -1\n",
     "line 5: function record 1 (main) has -1 parameters and locals, outside 0 to 27"},
    {"symbols-987-refused",
     "0 2\n987\n",
     "line 2: too many symbol records: 987 (limit is 986)"},
    // What the translation refuses: a frame that does not fit, a fun atom in a body, a callee
    // without a record.
    {"fun-atom-locals-28",
     "4 6\n2 1 16 7 0\n4 1 19 28 2\n1\nmain 3 4 0 0\n",
     "function 4 has 28 parameters and locals, more than 27"},
    {"fun-atom-more-params-than-locals",
     "4 6\n2 1 16 7 0\n4 1 19 256 2\n1\nmain 3 4 0 0\n",
     "function 4 has more parameters (1) than parameters and locals (0)"},
    {"fun-inside-body",
     "10 12\n2 1 19 0 0\n4 0 0 2 0\n6 1 3 0 4\n8 0 0 6 0\n10 1 19 0 8\n1\nmain 3 10 0 0\n",
     "function 10 holds a fun atom in its body"},
    {"call-unknown-callee",
     "8 10\n2 1 16 7 0\n4 1 19 0 2\n6 1 13 99 0\n8 1 19 0 6\n2\nf 3 4 0 0\nmain 3 8 0 0\n",
     "function 8 calls 99, which no function record names"},
};

class Refused : public testing::TestWithParam<Refusal> {};

TEST_P(Refused, PrintsOneMessageAndNoProgram) {
  const Refusal& c = GetParam();
  const pelktest::Captured run = pelktest::runCaptured(pelkgen::run, c.input);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, std::string("error: ") + c.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(ObjectFiles, Refused, testing::ValuesIn(refusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace
