// Tables of whole runs: each case is an input and every byte the run gives back (standard output,
// standard error, a.lis and the exit status).
#include <gtest/gtest.h>

#include <string>

#include "assembler/assembler.h"
#include "tests/support/capture.h"

namespace kivasm {
namespace {

struct Case {
  const char* name;
  std::string input;
  std::string out, err, listing;
  int status;
  pelk::Run options = {};
};

void expectRun(const Case& c) {
  pelktest::TempDir dir;
  const pelktest::Captured r = pelktest::runCaptured(run, c.input, c.options);
  EXPECT_EQ(r.out, c.out) << c.name;
  EXPECT_EQ(r.err, c.err) << c.name;
  EXPECT_EQ(pelktest::fileText("a.lis"), c.listing) << c.name;
  EXPECT_EQ(r.status, c.status) << c.name;
}

const std::string sections = ".s\n.a 0\n.c\n";
const std::string sectionsListed = "   0 .s\n   0 .a 0\n   0 .c\n";

// Names of 32 characters, one more than a name may hold, and numbers just outside 32 bits, where
// each kind stands.
TEST(Cases, LimitsOfNamesAndNumbers) {
  const std::string a(32, 'a'), b(32, 'b'), m(32, 'm'), c(32, 'c');
  const Case cases[] = {
      {"name-too-long-data", ".s\n" + a + " 5\n.e\n",
       "line 2 error : name too long symbol " + std::string(32, 'A') + "\n" + a + " 5\n", "",
       "   0 .s\n   0 " + a + " 5\n", 1},
      {"name-too-long-label", sections + ":" + b + "\n.e\n",
       "line 4 error : name too long symbol :" + std::string(32, 'B') + "\n:" + b + "\n", "",
       sectionsListed + "   0 :" + b + "\n", 1},
      {"name-too-long-mnemonic", sections + m + " r1\n.e\n",
       "line 4 error : name too long symbol " + std::string(32, 'M') + "\n" + m + " r1\n", "",
       sectionsListed + "   0 " + m + " r1\n", 1},
      {"name-too-long-operand", sections + "ld r1 #" + c + "\n.e\n",
       "line 4 error : name too long symbol #" + std::string(32, 'C') + "\nld r1 #" + c + "\n",
       "", sectionsListed + "   0 ld r1 #" + c + "\n", 1},
      {"number-out-of-range-data", ".s\nG1 -2147483649\n.c\n.e\n",
       "line 2 error : number out of range symbol -2147483649\nG1 -2147483649\n", "",
       "   0 .s\n   0 G1 -2147483649\n", 1},
      {"number-out-of-range-operand", sections + "ld r1 #2147483648\n.c\n.e\n",
       "line 4 error : number out of range symbol #2147483648\nld r1 #2147483648\n", "",
       sectionsListed + "   0 ld r1 #2147483648\n", 1},
      {"number-out-of-range-start", ".s\n.a 99999999999999999999999\n.c\n.e\n",
       "line 2 error : number out of range symbol 99999999999999999999999\n"
       ".a 99999999999999999999999\n",
       "", "   0 .s\n   0 .a 99999999999999999999999\n", 1},
  };
  for (const Case& k : cases) expectRun(k);
}

// An instruction whose operands run on past its line, and a line that holds more than its
// instruction reads; and what is no mistake: a label before or after an instruction, the end
// command or a comment after one, a data pair or start address split over lines.
TEST(Cases, Warnings) {
  const Case cases[] = {
      {"operand taken from the next line", sections + "add r1 r2\n.e\n",
       "line 5 error : unexpected end of input symbol .E\n.e\n",
       "<stdin>:4: warning: ADD takes 3 operands but its line holds 2: it reads on into line 5\n",
       sectionsListed + "   0 add r1 r2\n   0 .e\n", 1},
      {"the one operand on the next line", sections + "jr\nr29\n.e\n",
       "a 0\nX 31 29 0 0 11\ne\n",
       "<stdin>:4: warning: JR takes 1 operand but its line holds none: it reads on into line 5\n",
       sectionsListed + "   0 jr\n   0 r29\n   1 .e\n", 0},
      {"base register on the next line", sections + "ld r1 @-1\nr30\n.e\n",
       "a 0\nD 1 1 30 -1\ne\n",
       "<stdin>:4: warning: LD takes 3 operands but its line holds 2: it reads on into line 5\n",
       sectionsListed + "   0 ld r1 @-1\n   0 r30\n   1 .e\n", 0},
      {"operands over several lines", sections + "ld\nr1\n#3\n.e\n", "a 0\nL 2 1 3\ne\n",
       "<stdin>:4: warning: LD takes 2 operands but its line holds none: it reads on into lines "
       "5 to 6\n",
       sectionsListed + "   0 ld\n   0 r1\n   0 #3\n   1 .e\n", 0},
      {"past comment and blank lines, data and start split",
       ".s\nG1\n5\n.a\n0\n.c\nst\n;; note\n\nG1 r1\n.e\n", "a 0\nL 3 1 5\ne\n",
       "<stdin>:7: warning: ST takes 2 operands but its line holds none: it reads on into line "
       "10\n",
       "   0 .s\n   0 G1\n   0 5\n   0 .a\n   0 0\n   0 .c\n   0 st\n   0 ;; note\n   0 \n"
       "   0 G1 r1\n   1 .e\n",
       0},
      {"an operand too many", sections + "add r1 r2 r3 r4 r5\n.e\n",
       "a 0\nX 31 1 2 3 0\nX 31 5 0 0 11\ne\n",
       "<stdin>:4: warning: R4 follows the operands of ADD on this line: it is read as another "
       "instruction\n",
       sectionsListed + "   0 add r1 r2 r3 r4 r5\n   2 .e\n", 0},
      {"an operand too many that is no mnemonic", sections + "jr r29 r33\n.e\n",
       "line 4 error : undefined op symbol R33\njr r29 r33\n",
       "<stdin>:4: warning: R33 follows the operands of JR on this line: it is read as another "
       "instruction\n",
       sectionsListed + "   0 jr r29 r33\n", 1},
      {"several instructions on a line, warned once", sections + "jr r1 jr r2 jr r3\n.e\n",
       "a 0\nX 31 1 0 0 11\nX 31 2 0 0 11\nX 31 3 0 0 11\ne\n",
       "<stdin>:4: warning: JR follows the operands of JR on this line: it is read as another "
       "instruction\n",
       sectionsListed + "   0 jr r1 jr r2 jr r3\n   3 .e\n", 0},
      {"operands run on into a line that holds another instruction",
       sections + "add r1\nr2 r3 jr r29\n.e\n", "a 0\nX 31 1 2 3 0\nX 31 29 0 0 11\ne\n",
       "<stdin>:4: warning: ADD takes 3 operands but its line holds 1: it reads on into line 5\n"
       "<stdin>:5: warning: JR follows the operands of ADD (line 4) on this line: it is read as "
       "another instruction\n",
       sectionsListed + "   0 add r1\n   0 r2 r3 jr r29\n   2 .e\n", 0},
      {"labels, comment and end command beside instructions",
       sections + ":L1 jr r29\njr r29 :L2\njr r29 ;; jr r1\njmp always L2 .e\n",
       "a 0\nX 31 29 0 0 11\nX 31 29 0 0 11\nX 31 29 0 0 11\nL 5 0 2\ne\n", "",
       sectionsListed + "   0 :L1 jr r29\n   1 jr r29 :L2\n   2 jr r29 ;; jr r1\n"
                        "   3 jmp always L2 .e\n",
       0},
      {"named input", sections + "jr\nr29\n.e\n", "a 0\nX 31 29 0 0 11\ne\n",
       "prog.s:4: warning: JR takes 1 operand but its line holds none: it reads on into line 5\n",
       sectionsListed + "   0 jr\n   0 r29\n   1 .e\n", 0, {.inputName = "prog.s"}},
      {"-w", sections + "add r1 r2 r3 r4 r5\nld\nr1 #1\n.e\n",
       "a 0\nX 31 1 2 3 0\nX 31 5 0 0 11\nL 2 1 1\ne\n", "",
       sectionsListed + "   0 add r1 r2 r3 r4 r5\n   2 ld\n   2 r1 #1\n   3 .e\n", 0,
       {.messages = {.warnings = false}}},
  };
  for (const Case& k : cases) expectRun(k);
}

// Register operands are names like any other: a label may give R1 another value, and a name
// that only looks like a register is a symbol of its own.
TEST(Cases, RegisterNames) {
  const Case cases[] = {
      {"every register", sections + "add r0 r9 r10\nadd r19 r20 r31\n.e\n",
       "a 0\nX 31 0 9 10 0\nX 31 19 20 31 0\ne\n", "",
       sectionsListed + "   0 add r0 r9 r10\n   1 add r19 r20 r31\n   2 .e\n", 0},
      {"a label named R1", sections + "jr r1\njr r2\n:r1\njr R1\n.e\n",
       "a 0\nX 31 2 0 0 11\nX 31 2 0 0 11\nX 31 2 0 0 11\ne\n", "",
       sectionsListed + "   0 jr r1\n   1 jr r2\n   2 :r1\n   2 jr R1\n   3 .e\n", 0},
      {"R32", sections + "jr r32\n.e\n", "line 4 error : undefined symbol symbol R32\n", "",
       sectionsListed + "   0 jr r32\n   1 .e\n", 1},
      {"R05", sections + "jr r05\n.e\n", "line 4 error : undefined symbol symbol R05\n", "",
       sectionsListed + "   0 jr r05\n   1 .e\n", 1},
      {"R5X", sections + "jr r5x\n.e\n", "line 4 error : undefined symbol symbol R5X\n", "",
       sectionsListed + "   0 jr r5x\n   1 .e\n", 1},
  };
  for (const Case& k : cases) expectRun(k);
}

}  // namespace
}  // namespace kivasm
