// Tables of whole runs: each case is an input and every byte the run gives back (standard output,
// standard error, a.lis and the exit status).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "assembler/assembler.h"
#include "tests/support/capture.h"
#include "tests/support/facts.h"

namespace kivasm {
namespace {

// Each test here feeds whole programs, held as strings, to the assembler's run function and
// compares everything that comes back with text written out or built in the test. Most tests fill
// a table of Case values and pass each to expectRun, which does one run in a temporary directory
// and checks both streams, the listing and the exit status. The mnemonic test goes another way: it
// compares the object code of two programs that should mean the same, through runWithDataName and
// codeWithDataName. The strings at namespace scope hold the opening lines and the suggestion texts
// that many expectations share, so a change of wording there reaches many cases at once.
struct Case {
  // Points at text the Case does not own. A case named from a built string, as in the block and
  // predefined-name tests, needs that string to stay alive until expectRun has returned.
  const char* name;
  std::string input;
  // Whole expected texts, not fragments: an extra blank or a missing line end fails the case. On a
  // failed run, out holds the one-line error, in most cases followed by the source line, instead
  // of object code.
  std::string out, err, listing;
  int status;
  // Last and defaulted, so that a case with ordinary options can stop at its status. Cases that
  // need an input name, other warning settings or JSON add it with a designated initializer.
  pelk::Run options = {};
};

// Runs one case and reports each of the four results by itself. The checks are EXPECT, not ASSERT,
// so a wrong message does not hide a wrong listing, and the later cases of a table still run; the
// case's name in each failure tells them apart.
void expectRun(const Case& c) {
  // Must come before the run and live to the end of the function, because the listing is read
  // afterwards by its bare name, a.lis.
  pelktest::TempDir dir;
  const pelktest::Captured r = pelktest::runCaptured(run, c.input, c.options);
  EXPECT_EQ(r.out, c.out) << c.name;
  EXPECT_EQ(r.err, c.err) << c.name;
  EXPECT_EQ(pelktest::fileText("a.lis"), c.listing) << c.name;
  EXPECT_EQ(r.status, c.status) << c.name;
}

const std::string sections = ".s\n.a 0\n.c\n";
// The same three lines as a.lis shows them: the address in a field four wide, a blank, then the
// line as read. A line is listed with the address that holds before its own instructions are
// counted, so the line after one instruction is the first to show 1.
const std::string sectionsListed = "   0 .s\n   0 .a 0\n   0 .c\n";
// The fix for a name that is no mnemonic and near none. (The golden case kivasm/undefined-op
// checks the list itself.)
const std::string everyMnemonic = "      = fix: the mnemonics are " + pelktest::mnemonicList() + "\n";
// What rows take, as the fixes name it.
const std::string memoryOperand =
    "a memory operand (an address, #value, @displacement and a base register, or +register and a "
    "second register)";
// These strings are built at start-up in the order they are written, since they share one source
// file. Each must therefore stand below the strings it is made from: ldOperands below
// memoryOperand, addTakes below arithmeticOperands.
const std::string arithmeticOperands = "a register, a register, and a register or #value";
const std::string ldOperands = "a register and " + memoryOperand;
const std::string stOperands = memoryOperand + " and a register";
const std::string addTakes = "      = fix: ADD takes " + arithmeticOperands + "\n";
const std::string ldTakes = "      = fix: LD takes " + ldOperands + "\n";

// Names of one character more than a name may hold, and numbers just outside 32 bits, where each
// kind stands: the caret is under the name or the number, after a ":" or a "#".
TEST(Cases, LimitsOfNamesAndNumbers) {
  // One past the limit and taken from NAME_LENGTH, so the cases stay on the edge if the limit
  // changes. The caret covers the first character and the NAME_LENGTH tildes cover the rest, which
  // together underline exactly tooMany characters.
  constexpr std::size_t tooMany = NAME_LENGTH + 1;
  const std::string a(tooMany, 'a'), b(tooMany, 'b'), m(tooMany, 'm'), c(tooMany, 'c'),
      tildes(NAME_LENGTH, '~');
  // The part of the message that does not depend on where the name stands; each case puts its own
  // line and column in front. It ends with a line end, so the echoed source line can follow
  // directly.
  const std::string tooLong = "error: name too long: a name has at most " +
                              std::to_string(NAME_LENGTH) + " characters, and this one has " +
                              std::to_string(tooMany) + "\n";
  // Standard output names the whole token in capitals, with its ":" or "#", while the message on
  // standard error points past that prefix. In "ld r1 #ccc..." the "#" is column 7, so the caret
  // is at column 8. These errors stop the reading at once: the expected listing ends with the
  // faulty line, and the .c or .e lines after it never appear. The tildes are one fewer than the
  // characters of the number, so -2147483649, with 11 characters, gets 10.
  const Case cases[] = {
      {"name-too-long-data", ".s\n" + a + " 5\n.e\n",
       "line 2 error : name too long symbol " + std::string(tooMany, 'A') + "\n" + a + " 5\n",
       "<stdin>:2:1: " + tooLong + "    2 | " + a + " 5\n      | ^" + tildes + "\n",
       "   0 .s\n   0 " + a + " 5\n", 1},
      {"name-too-long-label", sections + ":" + b + "\n.e\n",
       "line 4 error : name too long symbol :" + std::string(tooMany, 'B') + "\n:" + b + "\n",
       "<stdin>:4:2: " + tooLong + "    4 | :" + b + "\n      |  ^" + tildes + "\n",
       sectionsListed + "   0 :" + b + "\n", 1},
      {"name-too-long-mnemonic", sections + m + " r1\n.e\n",
       "line 4 error : name too long symbol " + std::string(tooMany, 'M') + "\n" + m + " r1\n",
       "<stdin>:4:1: " + tooLong + "    4 | " + m + " r1\n      | ^" + tildes + "\n",
       sectionsListed + "   0 " + m + " r1\n", 1},
      {"name-too-long-operand", sections + "ld r1 #" + c + "\n.e\n",
       "line 4 error : name too long symbol #" + std::string(tooMany, 'C') + "\nld r1 #" + c + "\n",
       "<stdin>:4:8: " + tooLong + "    4 | ld r1 #" + c + "\n      |        ^" + tildes + "\n",
       sectionsListed + "   0 ld r1 #" + c + "\n", 1},
      {"number-out-of-range-data", ".s\nG1 -2147483649\n.c\n.e\n",
       "line 2 error : number out of range symbol -2147483649\nG1 -2147483649\n",
       "<stdin>:2:4: error: number out of range: -2147483649 is outside the 32-bit range, "
       "-2147483648 to 2147483647\n    2 | G1 -2147483649\n"
       "      |    ^" + std::string(10, '~') + "\n",
       "   0 .s\n   0 G1 -2147483649\n", 1},
      {"number-out-of-range-operand", sections + "ld r1 #2147483648\n.c\n.e\n",
       "line 4 error : number out of range symbol #2147483648\nld r1 #2147483648\n",
       "<stdin>:4:8: error: number out of range: 2147483648 is outside the 32-bit range, "
       "-2147483648 to 2147483647\n    4 | ld r1 #2147483648\n"
       "      |        ^" + std::string(9, '~') + "\n",
       sectionsListed + "   0 ld r1 #2147483648\n", 1},
      {"number-out-of-range-start", ".s\n.a 99999999999999999999999\n.c\n.e\n",
       "line 2 error : number out of range symbol 99999999999999999999999\n"
       ".a 99999999999999999999999\n",
       "<stdin>:2:4: error: number out of range: 99999999999999999999999 is outside the 32-bit "
       "range, -2147483648 to 2147483647\n    2 | .a 99999999999999999999999\n"
       "      |    ^" + std::string(22, '~') + "\n",
       "   0 .s\n   0 .a 99999999999999999999999\n", 1},
  };
  for (const Case& k : cases) expectRun(k);
}

// An instruction whose operands run on past its line, and a line that holds more than its
// instruction reads; and what is no mistake: a label before or after an instruction, the end
// command or a comment after one, a data pair or start address split over lines. The warning
// names the operand the line lacks; its note points at the token read in its place.
TEST(Cases, Warnings) {
  // A name in the place of a mnemonic stands for the instruction whose number is its value. That
  // is why "add r1 r2 r3 r4 r5" gives two records: R4 is 4, the number of JR, and R5 becomes its
  // register. R33 is no register and has no value, so the same situation ends in an error after
  // the warning. The underline counts columns as shown: "add", a tab and "r1 r2" take 3 + 5 + 5 =
  // 13 columns, a caret and 12 tildes. Warnings leave the object code and status 0 alone unless
  // they are made errors.
  const Case cases[] = {
      {"operand taken from the next line", sections + "add r1 r2\n.e\n",
       "line 5 error : unexpected end of input symbol .E\n.e\n",
       "<stdin>:4:1: warning: ADD's line ends before its third operand, a register or #value: it "
       "is read from line 5\n    4 | add r1 r2\n      | ^~~~~~~~~\n" +
           addTakes +
           "<stdin>:5:1: note: .E is read as ADD's third operand\n    5 | .e\n      | ^~\n"
           "<stdin>:5:3: error: unexpected end of input: the end command .e is missing\n"
           "    5 | .e\n"
           "      |   ^\n      = fix: end the program with .e\n",
       sectionsListed + "   0 add r1 r2\n   0 .e\n", 1},
      {"the instruction's extent: up to a comment, a tab among its operands",
       sections + "add\tr1 r2  ;; x y\nr3\n.e\n", "a 0\nX 31 1 2 3 0\ne\n",
       "<stdin>:4:1: warning: ADD's line ends before its third operand, a register or #value: it "
       "is read from line 5\n    4 | add     r1 r2  ;; x y\n      | ^" + std::string(12, '~') +
           "\n" + addTakes +
           "<stdin>:5:1: note: R3 is read as ADD's third operand\n    5 | r3\n      | ^~\n",
       sectionsListed + "   0 add\tr1 r2  ;; x y\n   0 r3\n   1 .e\n", 0},
      {"the one operand on the next line", sections + "jr\nr29\n.e\n",
       "a 0\nX 31 29 0 0 11\ne\n",
       "<stdin>:4:1: warning: JR's line ends before its first operand, a register: it is read "
       "from line 5\n    4 | jr\n      | ^~\n      = fix: JR takes a register\n"
       "<stdin>:5:1: note: R29 is read as JR's first operand\n    5 | r29\n      | ^~~\n",
       sectionsListed + "   0 jr\n   0 r29\n   1 .e\n", 0},
      {"base register on the next line", sections + "ld r1 @-1\nr30\n.e\n",
       "a 0\nD 1 1 30 -1\ne\n",
       "<stdin>:4:1: warning: LD's line ends before its base register, after the displacement: "
       "it is read from line 5\n    4 | ld r1 @-1\n      | ^~~~~~~~~\n" +
           ldTakes +
           "<stdin>:5:1: note: R30 is read as LD's base register\n    5 | r30\n      | ^~~\n",
       sectionsListed + "   0 ld r1 @-1\n   0 r30\n   1 .e\n", 0},
      {"operands over several lines", sections + "ld\nr1\n#3\n.e\n", "a 0\nL 2 1 3\ne\n",
       "<stdin>:4:1: warning: LD's line ends before its first operand, a register: it is read "
       "from line 5\n    4 | ld\n      | ^~\n" +
           ldTakes +
           "<stdin>:5:1: note: R1 is read as LD's first operand\n    5 | r1\n      | ^~\n",
       sectionsListed + "   0 ld\n   0 r1\n   0 #3\n   1 .e\n", 0},
      {"past comment and blank lines, data and start split",
       ".s\nG1\n5\n.a\n0\n.c\nst\n;; note\n\nG1 r1\n.e\n", "a 0\nL 3 1 5\ne\n",
       "<stdin>:7:1: warning: ST's line ends before its first operand, a memory operand: it is "
       "read from line 10\n    7 | st\n      | ^~\n"
       "      = fix: ST takes a memory operand (an address, #value, @displacement and a base "
       "register, or +register and a second register) and a register\n"
       "<stdin>:10:1: note: G1 is read as ST's first operand\n   10 | G1 r1\n      | ^~\n",
       "   0 .s\n   0 G1\n   0 5\n   0 .a\n   0 0\n   0 .c\n   0 st\n   0 ;; note\n   0 \n"
       "   0 G1 r1\n   1 .e\n",
       0},
      {"an operand too many", sections + "add r1 r2 r3 r4 r5\n.e\n",
       "a 0\nX 31 1 2 3 0\nX 31 5 0 0 11\ne\n",
       "<stdin>:4:14: warning: R4 follows the operands of ADD on this line: it is read as another "
       "instruction\n    4 | add r1 r2 r3 r4 r5\n      |              ^~\n" +
           addTakes,
       sectionsListed + "   0 add r1 r2 r3 r4 r5\n   2 .e\n", 0},
      {"an operand too many that is no mnemonic", sections + "jr r29 r33\n.e\n",
       "line 4 error : undefined op symbol R33\njr r29 r33\n",
       "<stdin>:4:8: warning: R33 follows the operands of JR on this line: it is read as another "
       "instruction\n    4 | jr r29 r33\n      |        ^~~\n      = fix: JR takes a register\n"
       "<stdin>:4:8: error: undefined op: R33 is not a mnemonic\n    4 | jr r29 r33\n"
       "      |        ^~~\n" +
           everyMnemonic,
       sectionsListed + "   0 jr r29 r33\n", 1},
      {"several instructions on a line, warned once", sections + "jr r1 jr r2 jr r3\n.e\n",
       "a 0\nX 31 1 0 0 11\nX 31 2 0 0 11\nX 31 3 0 0 11\ne\n",
       "<stdin>:4:7: warning: JR follows the operands of JR on this line: it is read as another "
       "instruction\n    4 | jr r1 jr r2 jr r3\n      |       ^~\n      = fix: JR takes a "
       "register\n",
       sectionsListed + "   0 jr r1 jr r2 jr r3\n   3 .e\n", 0},
      {"operands run on into a line that holds another instruction",
       sections + "add r1\nr2 r3 jr r29\n.e\n", "a 0\nX 31 1 2 3 0\nX 31 29 0 0 11\ne\n",
       "<stdin>:4:1: warning: ADD's line ends before its second operand, a register: it is read "
       "from line 5\n    4 | add r1\n      | ^~~~~~\n" +
           addTakes +
           "<stdin>:5:1: note: R2 is read as ADD's second operand\n    5 | r2 r3 jr r29\n"
           "      | ^~\n"
           "<stdin>:5:7: warning: JR follows the operands of ADD (line 4) on this line: it is "
           "read as another instruction\n    5 | r2 r3 jr r29\n      |       ^~\n" +
           addTakes,
       sectionsListed + "   0 add r1\n   0 r2 r3 jr r29\n   2 .e\n", 0},
      {"a mnemonic written as another name", sections + "r5 r1 r2\nr3\n.e\n",
       "a 0\nX 31 1 2 3 0\ne\n",
       "<stdin>:4:1: warning: R5's line ends before its third operand, a register or #value: it "
       "is read from line 5\n    4 | r5 r1 r2\n      | ^~~~~~~~\n"
       "      = fix: R5 stands for ADD, which takes a register, a register, and a register or "
       "#value\n<stdin>:5:1: note: R3 is read as R5's third operand\n    5 | r3\n      | ^~\n",
       sectionsListed + "   0 r5 r1 r2\n   0 r3\n   1 .e\n", 0},
      {"labels, comment and end command beside instructions",
       sections + ":L1 jr r29\njr r29 :L2\njr r29 ;; jr r1\njmp always L2 .e\n",
       "a 0\nX 31 29 0 0 11\nX 31 29 0 0 11\nX 31 29 0 0 11\nL 5 0 2\ne\n", "",
       sectionsListed + "   0 :L1 jr r29\n   1 jr r29 :L2\n   2 jr r29 ;; jr r1\n"
                        "   3 jmp always L2 .e\n",
       0},
      {"named input", sections + "jr\nr29\n.e\n", "a 0\nX 31 29 0 0 11\ne\n",
       "prog.s:4:1: warning: JR's line ends before its first operand, a register: it is read "
       "from line 5\n    4 | jr\n      | ^~\n      = fix: JR takes a register\n"
       "prog.s:5:1: note: R29 is read as JR's first operand\n    5 | r29\n      | ^~~\n",
       sectionsListed + "   0 jr\n   0 r29\n   1 .e\n", 0, {.inputName = "prog.s"}},
      {"-w", sections + "add r1 r2 r3 r4 r5\nld\nr1 #1\n.e\n",
       "a 0\nX 31 1 2 3 0\nX 31 5 0 0 11\nL 2 1 1\ne\n", "",
       sectionsListed + "   0 add r1 r2 r3 r4 r5\n   2 ld\n   2 r1 #1\n   3 .e\n", 0,
       {.messages = {.warnings = false}}},
      {"-Werror: no object code, the listing whole", sections + "jr\nr29\n.e\n", "",
       "<stdin>:4:1: error: JR's line ends before its first operand, a register: it is read "
       "from line 5\n    4 | jr\n      | ^~\n      = fix: JR takes a register\n"
       "<stdin>:5:1: note: R29 is read as JR's first operand\n    5 | r29\n      | ^~~\n",
       sectionsListed + "   0 jr\n   0 r29\n   1 .e\n", 1,
       {.messages = {.warningsAreErrors = true}}},
      {"-Werror without a warning", sections + "jr r29\n.e\n", "a 0\nX 31 29 0 0 11\ne\n", "",
       sectionsListed + "   0 jr r29\n   1 .e\n", 0, {.messages = {.warningsAreErrors = true}}},
  };
  for (const Case& k : cases) expectRun(k);
}

// Each mnemonic, its second name too, in both warnings about where an instruction ends (a further
// instruction on its line, operands on a later line), and a mnemonic written as another name with
// a row's number: each names the mnemonic as written and what its row takes.
TEST(Cases, WarningsNameEveryMnemonicAndWhatItTakes) {
  // One spelling of a mnemonic and all that its expected run is built from. The loop below derives
  // columns and underlines from the lengths of these texts, so a row holds no positions.
  struct Mnemonic {
    const char* written;
    // Operands separated by single blanks, enough for exactly one instruction. The first of them,
    // up to the first blank, is the token that the note about the next line must name.
    const char* operands;
    // How the warning describes the first operand. It is kept apart from takes because that text
    // describes all operands in one phrase and cannot simply be cut at a comma.
    const char* firstRole;
    const char* takes;
    // The object code line of one such instruction. It is expected three times, since the program
    // holds the instruction twice on one line and once spread over two.
    const char* record;
  };
  // Borrowed from a string at namespace scope, so the pointer stays valid for the whole test; the
  // same holds for the ldOperands and stOperands pointers in the table.
  const char* arithmetic = arithmeticOperands.c_str();
  // The spellings are lower case, as they go into the program; their capitals are made in the
  // loop. OR and MOV have the same record, X 31 1 2 3 5, because they are two names of one row,
  // yet each message must show the one that was written.
  const Mnemonic mnemonics[] = {
      {"ld", "r1 5", "a register", ldOperands.c_str(), "L 0 1 5"},
      {"st", "5 r1", "a memory operand", stOperands.c_str(), "L 3 1 5"},
      {"jmp", "eq 7", "a condition", "a condition and a target", "L 5 1 7"},
      {"jal", "r1 7", "a register", "a register and a target", "L 6 1 7"},
      {"jr", "r1", "a register", "a register", "X 31 1 0 0 11"},
      {"add", "r1 r2 r3", "a register", arithmetic, "X 31 1 2 3 0"},
      {"sub", "r1 r2 r3", "a register", arithmetic, "X 31 1 2 3 1"},
      {"mul", "r1 r2 r3", "a register", arithmetic, "X 31 1 2 3 2"},
      {"div", "r1 r2 r3", "a register", arithmetic, "X 31 1 2 3 3"},
      {"and", "r1 r2 r3", "a register", arithmetic, "X 31 1 2 3 4"},
      {"or", "r1 r2 r3", "a register", arithmetic, "X 31 1 2 3 5"},
      {"mov", "r1 r2 r3", "a register", arithmetic, "X 31 1 2 3 5"},
      {"xor", "r1 r2 r3", "a register", arithmetic, "X 31 1 2 3 6"},
      {"shl", "r1 r2", "a register", "a register and a register", "X 31 1 2 0 7"},
      {"shr", "r1 r2", "a register", "a register and a register", "X 31 1 2 0 8"},
      {"trap", "print r1", "a trap name", "a trap name and a register", "X 31 1 1 0 12"},
  };
  for (const Mnemonic& m : mnemonics) {
    const std::string w = m.written, ops = m.operands, record = m.record;
    // For a single operand, as with JR, find returns npos and substr then takes the whole text, so
    // no special case is needed.
    std::string name = w, firstOperand = ops.substr(0, ops.find(' '));
    // Messages show names in capitals whatever the input had. The cast to unsigned char is needed
    // because toupper is undefined for negative values other than EOF.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : firstOperand) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string oneLine = w + " " + ops + " " + w + " " + ops;
    const std::string fix = "      = fix: " + name + " takes " + m.takes + "\n";
    // One tilde fewer than the token has characters, as the caret takes the first place. An
    // operand of one character, such as the 5 after ST, gives an empty string and a bare caret.
    const std::string tildes(w.size() - 1, '~'), firstTildes(firstOperand.size() - 1, '~');
    // The second mnemonic starts after the first, a blank, the operands and another blank, so its
    // column is the two lengths plus 3, and the caret is preceded by the two lengths plus 2
    // blanks. For "add r1 r2 r3 add ..." that is 3 + 8 + 3 = 14. The suggestion is expected after
    // each warning, but the note that belongs to the second warning has none.
    expectRun({m.written, sections + oneLine + "\n" + w + "\n" + ops + "\n.e\n",
               "a 0\n" + record + "\n" + record + "\n" + record + "\ne\n",
               "<stdin>:4:" + std::to_string(w.size() + ops.size() + 3) + ": warning: " + name +
                   " follows the operands of " + name +
                   " on this line: it is read as another instruction\n    4 | " + oneLine +
                   "\n      | " + std::string(w.size() + ops.size() + 2, ' ') + "^" + tildes +
                   "\n" + fix + "<stdin>:5:1: warning: " + name +
                   "'s line ends before its first operand, " + m.firstRole +
                   ": it is read from line 6\n    5 | " + w + "\n      | ^" + tildes + "\n" +
                   fix + "<stdin>:6:1: note: " + firstOperand + " is read as " + name +
                   "'s first operand\n    6 | " + ops + "\n      | ^" + firstTildes + "\n",
               sectionsListed + "   0 " + oneLine + "\n   2 " + w + "\n   2 " + ops +
                   "\n   3 .e\n",
               0});
  }
  // R5 has the value 5, which is ADD's number. The messages keep the name as written, so the
  // suggestion has to say which instruction it stands for before it can say what that one takes.
  const std::string r5Takes = "R5 stands for ADD, which takes " + arithmeticOperands;
  const std::string addFix = "      = fix: " + r5Takes + "\n";
  expectRun({"a mnemonic written as another name, in both warnings",
             sections + "r5 r1 r2 r3 jr r1\nr5 r1\nr2 r3 jr r29\n.e\n",
             "a 0\nX 31 1 2 3 0\nX 31 1 0 0 11\nX 31 1 2 3 0\nX 31 29 0 0 11\ne\n",
             "<stdin>:4:13: warning: JR follows the operands of R5 on this line: it is read as "
             "another instruction\n    4 | r5 r1 r2 r3 jr r1\n      |             ^~\n" +
                 addFix +
                 "<stdin>:5:1: warning: R5's line ends before its second operand, a register: it "
                 "is read from line 6\n    5 | r5 r1\n      | ^~~~~\n" +
                 addFix +
                 "<stdin>:6:1: note: R2 is read as R5's second operand\n    6 | r2 r3 jr r29\n"
                 "      | ^~\n"
                 "<stdin>:6:7: warning: JR follows the operands of R5 (line 5) on this line: it is "
                 "read as another instruction\n    6 | r2 r3 jr r29\n      |       ^~\n" +
                 addFix,
             sectionsListed + "   0 r5 r1 r2 r3 jr r1\n   2 r5 r1\n   2 r2 r3 jr r29\n   4 .e\n",
             0});
  // An instruction broken off after its first operand, once under a second mnemonic and once under
  // a register's name. The members are unpacked by position in the loop below, so their order
  // matters there.
  struct Unfinished {
    const char* written;
    const char* name;
    std::string takes;
  };
  const Unfinished unfinished[] = {{"mov", "MOV", "MOV takes " + arithmeticOperands},
                                   {"r5", "R5", r5Takes}};
  // The third name, fix, is bound to the member takes. All three are references into the table,
  // which outlives the loop.
  for (const auto& [written, name, fix] : unfinished) {
    const std::string line = std::string(written) + " r1";
    // The input has a line end but no more tokens, and the message points just past the last byte
    // before that line end: "mov r1" has 6 characters, so the column is 7, with 6 blanks before
    // the caret. Standard output names the last token read, R1, not the missing one.
    expectRun({written, sections + line + "\n",
               "line 4 error : unexpected end of input symbol R1\n" + line + "\n",
               "<stdin>:4:" + std::to_string(line.size() + 1) +
                   ": error: unexpected end of input: " + name +
                   "'s second operand, a register, is missing\n    4 | " + line + "\n      | " +
                   std::string(line.size(), ' ') + "^\n      = fix: " + fix + "\n",
               sectionsListed + "   0 " + line + "\n", 1});
  }
}

// Registers and mnemonics are names like any other: a label may give R1 or ADD another value (a
// data line cannot: a name's first entry is the one found), and a name that only looks like a
// register is a symbol of its own.
TEST(Cases, PredefinedNames) {
  // Expected for R32 and R05, which look like registers but are not. R5X is one letter away from a
  // real register and gets that name as the suggestion instead.
  const std::string registers = "      = fix: the registers are R0 to R31\n";
  // An operand takes the value its name has at the end of the program: with the label R1 at
  // address 2, the "jr r1" before the label also gives 2. A mnemonic is looked up when its line is
  // read. "add r1 r2 r3" is still ADD, but after the label gives ADD the value 2, "add always 0"
  // is instruction 2, JMP, and gives L 5 0 0. The data line ADD 12 changes nothing. Undefined
  // names are reported only after the whole program is read, so those listings are complete.
  const Case cases[] = {
      {"every register", sections + "add r0 r9 r10\nadd r19 r20 r31\n.e\n",
       "a 0\nX 31 0 9 10 0\nX 31 19 20 31 0\ne\n", "",
       sectionsListed + "   0 add r0 r9 r10\n   1 add r19 r20 r31\n   2 .e\n", 0},
      {"a label named R1", sections + "jr r1\njr r2\n:r1\njr R1\n.e\n",
       "a 0\nX 31 2 0 0 11\nX 31 2 0 0 11\nX 31 2 0 0 11\ne\n", "",
       sectionsListed + "   0 jr r1\n   1 jr r2\n   2 :r1\n   2 jr R1\n   3 .e\n", 0},
      {"a mnemonic given a value",
       ".s\nADD 12\n.a 0\n.c\nadd r1 r2 r3\njr r1\n:add\nadd always 0\n.e\n",
       "a 0\nX 31 1 2 3 0\nX 31 1 0 0 11\nL 5 0 0\ne\n", "",
       "   0 .s\n   0 ADD 12\n   0 .a 0\n   0 .c\n   0 add r1 r2 r3\n   1 jr r1\n   2 :add\n"
       "   2 add always 0\n   3 .e\n",
       0},
      {"R32", sections + "jr r32\n.e\n", "line 4 error : undefined symbol symbol R32\n",
       "<stdin>:4:4: error: undefined symbol: R32 is used but never defined\n    4 | jr r32\n"
       "      |    ^~~\n" +
           registers,
       sectionsListed + "   0 jr r32\n   1 .e\n", 1},
      {"R05", sections + "jr r05\n.e\n", "line 4 error : undefined symbol symbol R05\n",
       "<stdin>:4:4: error: undefined symbol: R05 is used but never defined\n    4 | jr r05\n"
       "      |    ^~~\n" +
           registers,
       sectionsListed + "   0 jr r05\n   1 .e\n", 1},
      {"R5X", sections + "jr r5x\n.e\n", "line 4 error : undefined symbol symbol R5X\n",
       "<stdin>:4:4: error: undefined symbol: R5X is used but never defined\n    4 | jr r5x\n"
       "      |    ^~~\n"
       "      = fix: did you mean R5?\n",
       sectionsListed + "   0 jr r5x\n   1 .e\n", 1},
  };
  for (const Case& k : cases) expectRun(k);
}

// Every predefined name is found in every place an operand stands (plain, after "#", "@" or "+",
// a base or second register) with its own value; a name one byte off each (one more, one changed,
// one fewer) is a name of its own, here a data name.
TEST(Cases, PredefinedNamesInEveryOperandPlace) {
  // Checks that a name gives the value in all the operand places at once. An empty data text means
  // that the name is predefined and needs no definition; otherwise the data line goes into both
  // the program and the expected listing.
  const auto expectValue = [](const std::string& name, int32_t value, const std::string& data) {
    // All three fields of each record hold the same value, so the expected code needs no knowledge
    // of field order. It also means this test cannot notice two swapped fields; the test of every
    // record form, which uses different values, does that.
    const std::string v = " " + std::to_string(value), v3 = v + v + v;
    // Three instructions cover the places: ADD has two plain registers and a "#" value, LD a "@"
    // displacement and a base register, ST a "+" register and a second register. They give the
    // records that begin D 7, D 1 and X 31.
    const std::string code = "add " + name + " " + name + " #" + name + "\nld " + name + " @" +
                             name + " " + name + "\nst +" + name + " " + name + " " + name + "\n";
    const std::string dataLine = data.empty() ? "" : data + "\n";
    std::string listing = "   0 .s\n";
    if (!data.empty()) listing += "   0 " + data + "\n";
    listing += "   0 .a 0\n   0 .c\n   0 add " + name + " " + name + " #" + name + "\n   1 ld " +
               name + " @" + name + " " + name + "\n   2 st +" + name + " " + name + " " + name +
               "\n   3 .e\n";
    // An empty standard error is part of the check: a name not found would give an error there,
    // and a name that ended too early would leave tokens over and give a warning.
    expectRun({name.c_str(), ".s\n" + dataLine + ".a 0\n.c\n" + code + ".e\n",
               "a 0\nD 7" + v3 + "\nD 1" + v3 + "\nX 31" + v3 + " 10\ne\n", "", listing, 0});
  };
  // A plain search through all the names by exact comparison. The visitor is called for each name
  // and its result is not used to stop, so found keeps an earlier hit through the names that
  // follow.
  const auto isPredefined = [](const std::string& name) {
    bool found = false;
    visitPredefinedNames(
        [&](const char* predefined, int32_t) { found = found || name == predefined; });
    return found;
  };
  visitPredefinedNames([&](const char* predefined, int32_t value) {
    const std::string name = predefined;
    expectValue(name, value, "");
    // A predefined name has at least one character, or this length would wrap round. For a name of
    // one character the result is empty, which is no token at all, and the condition below leaves
    // it out.
    const std::string shorter = name.substr(0, name.size() - 1);
    // The changed last letter is Q, or Z where the name already ends in Q, so it differs from the
    // original in every case.
    for (const std::string& miss :
         {name + "X", shorter + (name.back() == 'Q' ? 'Z' : 'Q'), shorter}) {
      // A near miss may itself be predefined: R10 without its last character is R1, which has its
      // own value and would not take the one from a data line. The others are defined as 77. For a
      // register, whose value is at most 31, a lookup that stopped at the near name would show up
      // as the wrong number in every field.
      if (!miss.empty() && !isPredefined(miss)) expectValue(miss, 77, miss + " 77");
    }
  });
}

// Where the input ends inside an instruction, the message names the operand due: each operand
// place of each sequence of operand forms, the register parts of a memory operand too.
TEST(Cases, EveryOperandPlaceWhereTheInputEnds) {
  const std::string ldTakesText = "LD takes " + ldOperands, stTakesText = "ST takes " + stOperands,
                    addTakesText = "ADD takes " + arithmeticOperands;
  // The missing operand is described in the words of the message, and the columns are worked out
  // from the length of the line.
  struct Place {
    const char* line;  // ends where the operand is due
    const char* last;  // its last token, as standard output names it
    const char* due;
    std::string takes;
  };
  // The due texts fall into two groups: an operand counted by its place in the instruction, and
  // the second part of a memory operand, which is named by its part instead. "ld r1 @5" has its
  // second operand begun, so the message asks for the base register and not for a third operand.
  const Place places[] = {
      {"jr", "JR", "JR's first operand, a register", "JR takes a register"},
      {"jmp", "JMP", "JMP's first operand, a condition", "JMP takes a condition and a target"},
      {"jmp eq", "EQ", "JMP's second operand, a target", "JMP takes a condition and a target"},
      {"trap print", "PRINT", "TRAP's second operand, a register",
       "TRAP takes a trap name and a register"},
      {"ld", "LD", "LD's first operand, a register", ldTakesText},
      {"ld r1", "R1", "LD's second operand, a memory operand", ldTakesText},
      {"ld r1 @5", "@5", "LD's base register, after the displacement", ldTakesText},
      {"ld r1 +r2", "+R2", "LD's second index register, after the first", ldTakesText},
      {"st", "ST", "ST's first operand, a memory operand", stTakesText},
      {"st @5", "@5", "ST's base register, after the displacement", stTakesText},
      {"st +r2", "+R2", "ST's second index register, after the first", stTakesText},
      {"st 5", "5", "ST's second operand, a register", stTakesText},
      {"add", "ADD", "ADD's first operand, a register", addTakesText},
      {"add r1", "R1", "ADD's second operand, a register", addTakesText},
      {"add r1 r2", "R2", "ADD's third operand, a register or #value", addTakesText},
  };
  for (const Place& p : places) {
    // The end of the input is reported one past the last character: "jmp eq" has 6 characters, so
    // the column is 7.
    const std::string line = p.line, column = std::to_string(line.size() + 1);
    expectRun({p.line, sections + line + "\n",
               "line 4 error : unexpected end of input symbol " + std::string(p.last) + "\n" +
                   line + "\n",
               "<stdin>:4:" + column + ": error: unexpected end of input: " + p.due +
                   ", is missing\n    4 | " + line + "\n      | " + std::string(line.size(), ' ') +
                   "^\n      = fix: " + p.takes + "\n",
               sectionsListed + "   0 " + line + "\n", 1});
  }
  expectRun({"the memory operand on the line after its mnemonic", sections + "st\n@5\n",
             "line 5 error : unexpected end of input symbol @5\n@5\n",
             "<stdin>:4:1: warning: ST's line ends before its first operand, a memory operand: it "
             "is read from line 5\n    4 | st\n      | ^~\n      = fix: " + stTakesText +
                 "\n<stdin>:5:1: note: @5 is read as ST's first operand\n    5 | @5\n      | ^~\n"
                 "<stdin>:5:3: error: unexpected end of input: ST's base register, after the "
                 "displacement, is missing\n    5 | @5\n      |   ^\n      = fix: " + stTakesText +
                 "\n<stdin>:4:1: note: ST begins here\n    4 | st\n      | ^~\n",
             sectionsListed + "   0 st\n   0 @5\n", 1});
}

// Operands that a row's reads take: a register, a condition, a target, a trap, an address, a
// register (by role, in the order OperandRole lists them).
std::string operandsOf(const Instruction& row) {
  // Indexed by the number of the role. Each text starts with its own blank, so the result can be
  // put straight after a mnemonic. RegisterOrImmediate is given as a register, which selects the
  // form of the record without "#".
  constexpr const char* byRole[] = {" r1", " eq", " 7", " print", " 5", " r3"};
  // Stops the build when a role is added before the last one without a text here. It compares only
  // the count, so a changed order of the roles would still compile and must be carried over by
  // hand.
  static_assert(std::size(byRole) == static_cast<int>(OperandRole::RegisterOrImmediate) + 1);
  std::string text;
  // Appends one text for each operand the row reads. Two registers in a row both become r1, so ADD
  // gets " r1 r1 r3"; that is enough here, as the codes are compared with each other and not with
  // written records.
  for (int i = 0; i < row.shape.count; i++)
    text += byRole[static_cast<int>(row.shape.reads[i].role)];
  return text;
}

// The run of a program whose data line gives NAME the value, then one statement, in a directory
// of its own.
pelktest::Captured runWithDataName(const std::string& name, int32_t value,
                                   const std::string& statement) {
  // Lives until the captured result has been built, so the listing that the run writes does not
  // land beside that of another test.
  pelktest::TempDir dir;
  return pelktest::runCaptured(
      run, ".s\n" + name + " " + std::to_string(value) + "\n.a 0\n.c\n" + statement + "\n.e\n", {});
}

// Its object code, where the program must assemble without a word on standard error.
std::string codeWithDataName(const std::string& name, int32_t value, const std::string& statement) {
  const pelktest::Captured r = runWithDataName(name, value, statement);
  // This refuses warnings as well as errors, so the statement must carry exactly the operands its
  // instruction reads. As the checks do not end the caller's test, the output is returned even
  // after a failure, and callers look at its first line themselves.
  EXPECT_EQ(r.err, "") << statement;
  EXPECT_EQ(r.status, 0) << statement;
  return r.out;
}

// Exact comparison, in capitals as the table holds them. The second name may be null and is tested
// first, because comparing a std::string with a null pointer is undefined.
bool isMnemonic(const std::string& name) {
  for (const Instruction& row : INSTRUCTIONS)
    if (name == row.mnemonic || (row.secondMnemonic && name == row.secondMnemonic)) return true;
  return false;
}

// Every mnemonic, in any case, is its row, as a name given the row's number is; a name one letter
// off (changed, added or left out) is no mnemonic: given another row's number it is that row, and
// undefined it is an error.
TEST(Cases, EveryMnemonicAndItsNearMisses) {
  for (const Instruction& row : INSTRUCTIONS) {
    // The next row, with the last one wrapping round to the first. A near miss is given this row's
    // number, so if it were taken for the mnemonic it resembles, the code would come from the
    // wrong instruction and the comparison would fail.
    const Instruction& other = INSTRUCTIONS[(row.number + 1) % INSTRUCTION_COUNT];
    for (const char* written : {row.mnemonic, row.secondMnemonic}) {
      if (!written) continue;
      const std::string name = written, operands = operandsOf(row);
      std::string lower = name, mixed = name;
      // Works for the letters A to Z only, which is what the mnemonics consist of; a digit in a
      // name would turn into some other character.
      for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
      // Only the first letter is lowered, so ADD is also tried as aDD.
      mixed[0] = lower[0];
      // The reference code comes from ZZ, defined with the row's number and used in the place of
      // the mnemonic. The programs compared with it below keep the same data line, so the spelling
      // is the only difference.
      const std::string expected = codeWithDataName("ZZ", row.number, "ZZ" + operands);
      // Object code starts with the start address, an error with the word "line". Without this
      // check two runs that failed in the same way would compare as equal and pass.
      ASSERT_EQ(expected.substr(0, 4), "a 0\n") << name;
      for (const std::string& spelling : {name, lower, mixed})
        EXPECT_EQ(codeWithDataName("ZZ", row.number, spelling + operands), expected) << spelling;

      const std::string shorter = name.substr(0, name.size() - 1);
      // For LD these are LQ, QD, LDX, L and D: the last letter changed, the first changed, one
      // added, the last left out and the first left out.
      const std::string nearMisses[] = {shorter + (name.back() == 'Q' ? 'Z' : 'Q'),
                                        (name[0] == 'Q' ? 'Z' : 'Q') + name.substr(1), name + "X",
                                        shorter, name.substr(1)};
      for (const std::string& miss : nearMisses) {
        // Some near misses are real mnemonics, as XOR without its first letter is OR. They could
        // be neither redefined by a data line nor expected to fail.
        if (isMnemonic(miss)) continue;
        // The other row under its own mnemonic, with the near miss defined but not used. The
        // program after it differs from this one only in writing the near miss where the mnemonic
        // stands.
        const std::string otherCode =
            codeWithDataName(miss, other.number, other.mnemonic + operandsOf(other));
        ASSERT_EQ(otherCode.substr(0, 4), "a 0\n") << miss;
        EXPECT_EQ(codeWithDataName(miss, other.number, miss + operandsOf(other)), otherCode)
            << miss;
        const pelktest::Captured undefined = runWithDataName("ZZ", 0, miss + operands);
        EXPECT_EQ(undefined.out,
                  "line 5 error : undefined op symbol " + miss + "\n" + miss + operands + "\n")
            << miss;
        EXPECT_EQ(undefined.status, 1) << miss;
      }
    }
  }
}

// A number is read in one pass that also tells whether the whole token is one: one past each
// end of the 32-bit range, as a data value and as an operand, is refused; leading zeros of any
// number count for nothing; digits with a name's byte after them, however many, make a name.
TEST(Cases, NumbersAtTheEndsOfTheirRange) {
  const std::string range = " is outside the 32-bit range, -2147483648 to 2147483647\n";
  // The zeros are more digits than the largest 32-bit number has, yet "1" after them must still
  // read as 1. The nines are too many for a 64-bit number as well, so a sum that wrapped round
  // during reading could fall back into the range unnoticed.
  const std::string zeros(40, '0'), nines(23, '9');
  // The last case puts the accepted forms side by side. -2147483648 is taken, while one less is
  // refused above. 99999999999X starts with digits beyond the range but ends in a letter, so it is
  // a name: its label stands at address 3 and the record is L 2 3 3. In the same way -1B is a
  // name, not -1, and its label gives 4.
  const Case cases[] = {
      {"one past the top, as a data value", ".s\nA 2147483648\n.c\n.e\n",
       "line 2 error : number out of range symbol 2147483648\nA 2147483648\n",
       "<stdin>:2:3: error: number out of range: 2147483648" + range +
           "    2 | A 2147483648\n      |   ^~~~~~~~~~\n",
       "   0 .s\n   0 A 2147483648\n", 1},
      {"one past the bottom, as an operand", sections + "ld r1 #-2147483649\n.e\n",
       "line 4 error : number out of range symbol #-2147483649\nld r1 #-2147483649\n",
       "<stdin>:4:8: error: number out of range: -2147483649" + range +
           "    4 | ld r1 #-2147483649\n      |        ^~~~~~~~~~~\n",
       sectionsListed + "   0 ld r1 #-2147483649\n", 1},
      {"more digits than any 64-bit number holds", sections + "ld r1 #" + nines + "\n.e\n",
       "line 4 error : number out of range symbol #" + nines + "\nld r1 #" + nines + "\n",
       "<stdin>:4:8: error: number out of range: " + nines + range + "    4 | ld r1 #" + nines +
           "\n      |        ^" + std::string(nines.size() - 1, '~') + "\n",
       sectionsListed + "   0 ld r1 #" + nines + "\n", 1},
      {"leading zeros, the bottom, and digits that begin names",
       sections + "ld r1 #" + zeros + "1\nld r2 -2147483648\nld r3 #99999999999X\n:99999999999X\n"
                  "ld r4 -1B\n:-1B\n.e\n",
       "a 0\nL 2 1 1\nL 0 2 -2147483648\nL 2 3 3\nL 0 4 4\ne\n", "",
       sectionsListed + "   0 ld r1 #" + zeros +
           "1\n   1 ld r2 -2147483648\n   2 ld r3 #99999999999X\n   3 :99999999999X\n"
           "   3 ld r4 -1B\n   4 :-1B\n   4 .e\n",
       0},
  };
  for (const Case& k : cases) expectRun(k);
}

// Every record form, each value where a field is written from a ready text (0 to 99) and just
// past it, negative, at the ends of 32 bits, as a number and as a symbol's value.
TEST(Cases, EveryRecordFormAroundTheReadyFields) {
  // The values are chosen so that most fields of a record can be told apart, which shows the order
  // of the fields: "ld r9 @100 r10" gives D 1 9 10 100, the base register before the displacement,
  // and "st +V100 r1 VM1" gives X 31 -1 100 1 10, the stored register first. A field an
  // instruction has no operand for is 0, as after SHL and TRAP. The label L follows 14
  // instructions, so the jump to it, written before its definition, gets 14.
  expectRun({"every record form",
       ".s\n"
       "V99 99\n"
       "V100 100\n"
       "VM1 -1\n"
       ".a 0\n"
       ".c\n"
       "ld 99 V100\n"
       "ld r9 @100 r10\n"
       "ld 100 +99 V99\n"
       "ld VM1 #-1\n"
       "st 100 r31\n"
       "st @V99 r0 99\n"
       "st +V100 r1 VM1\n"
       "jmp 10 L\n"
       "jal 9 -2147483648\n"
       "jr V99\n"
       "add r1 r2 100\n"
       "mul 99 V99 #99\n"
       "shl VM1 100\n"
       "trap 10 2147483647\n"
       ":L\n"
       ".e\n",
       "a 0\n"
       "L 0 99 100\n"
       "D 1 9 10 100\n"
       "X 31 100 99 99 9\n"
       "L 2 -1 -1\n"
       "L 3 31 100\n"
       "D 4 99 0 99\n"
       "X 31 -1 100 1 10\n"
       "L 5 10 14\n"
       "L 6 9 -2147483648\n"
       "X 31 99 0 0 11\n"
       "X 31 1 2 100 0\n"
       "D 9 99 99 99\n"
       "X 31 -1 100 0 7\n"
       "X 31 10 2147483647 0 12\n"
       "e\n",
       "",
       "   0 .s\n"
       "   0 V99 99\n"
       "   0 V100 100\n"
       "   0 VM1 -1\n"
       "   0 .a 0\n"
       "   0 .c\n"
       "   0 ld 99 V100\n"
       "   1 ld r9 @100 r10\n"
       "   2 ld 100 +99 V99\n"
       "   3 ld VM1 #-1\n"
       "   4 st 100 r31\n"
       "   5 st @V99 r0 99\n"
       "   6 st +V100 r1 VM1\n"
       "   7 jmp 10 L\n"
       "   8 jal 9 -2147483648\n"
       "   9 jr V99\n"
       "  10 add r1 r2 100\n"
       "  11 mul 99 V99 #99\n"
       "  12 shl VM1 100\n"
       "  13 trap 10 2147483647\n"
       "  14 :L\n"
       "  14 .e\n",
       0});
}

// An operand that is a sign alone, or nothing after its "#", "@" or "+", is the number 0, in
// every place an operand stands.
TEST(Cases, SignsAndPrefixesAloneAreZero) {
  // A blank ends the token, so "@ r3" is an empty displacement followed by a base register, not
  // "@r3". "st + r4 r5" therefore reads three operands and gives X 31 5 0 4 10, with the 0 where
  // the first index register would be.
  const std::string lines[] = {"ld r1 #",     "ld r2 @ r3",  "st + r4 r5",
                               "add r1 r2 #", "ld r1 -",     "jmp always +"};
  std::string input = sections, listing = sectionsListed;
  // Goes up by one for each line, which is right only while each line holds exactly one
  // instruction.
  int address = 0;
  for (const std::string& line : lines) {
    input += line + "\n";
    // Three blanks and one digit fill the address field of four. From the tenth line on the number
    // would need fewer blanks.
    listing += "   " + std::to_string(address++) + " " + line + "\n";
  }
  // The records and the closing address 6 are written out for the six lines above, so a line added
  // there needs its record here and a new last address.
  expectRun({"signs and prefixes alone", input + ".e\n",
             "a 0\nL 2 1 0\nD 1 2 3 0\nX 31 5 0 4 10\nD 7 1 2 0\nL 0 1 0\nL 5 0 0\ne\n", "",
             listing + "   6 .e\n", 0});
}

// A name is defined by a data line or a label whatever its value, the value a name has while it
// is undefined included; an undefined one is named where it was first used.
TEST(Cases, DefinedWhateverTheValue) {
  const Case cases[] = {
      {"data name of the lowest value", ".s\nG1 -2147483648\n.a 0\n.c\nld r1 G1\n.e\n",
       "a 0\nL 0 1 -2147483648\ne\n", "",
       "   0 .s\n   0 G1 -2147483648\n   0 .a 0\n   0 .c\n   0 ld r1 G1\n   1 .e\n", 0},
      {"label at the lowest address", ".s\n.a -2147483648\n.c\n:L jmp always L\n.e\n",
       "a -2147483648\nL 5 0 -2147483648\ne\n", "",
       "   0 .s\n   0 .a -2147483648\n-2147483648 .c\n-2147483648 :L jmp always L\n"
       "-2147483647 .e\n",
       0},
      {"undefined, first used on an earlier line than the record's last operand",
       sections + "jr r1\nst\nfar r1\n.e\n", "line 6 error : undefined symbol symbol FAR\n",
       "<stdin>:5:1: warning: ST's line ends before its first operand, a memory operand: it is "
       "read from line 6\n    5 | st\n      | ^~\n"
       "      = fix: ST takes a memory operand (an address, #value, @displacement and a base "
       "register, or +register and a second register) and a register\n"
       "<stdin>:6:1: note: FAR is read as ST's first operand\n    6 | far r1\n      | ^~~\n"
       "<stdin>:6:1: error: undefined symbol: FAR is used but never defined\n    6 | far r1\n"
       "      | ^~~\n"
       "      = fix: define it with a data line (FAR VALUE) before .a, or with a label (:FAR) in "
       "the code\n",
       sectionsListed + "   0 jr r1\n   1 st\n   1 far r1\n   2 .e\n", 1},
      {"undefined, used after a name that its label defined later",
       sections + "jmp always l\n:l jr xx\n.e\n", "line 5 error : undefined symbol symbol XX\n",
       "<stdin>:5:7: error: undefined symbol: XX is used but never defined\n    5 | :l jr xx\n"
       "      |       ^~\n"
       "      = fix: define it with a data line (XX VALUE) before .a, or with a label (:XX) in "
       "the code\n",
       sectionsListed + "   0 jmp always l\n   1 :l jr xx\n   2 .e\n", 1},
  };
  for (const Case& k : cases) expectRun(k);
}

// Comment lines of `total` bytes in all, and how the listing shows them at address 0.
struct Padding {
  // The two texts grow together, line by line. Comments produce no code, so each line is listed at
  // address 0, and the padding is right only where no instruction comes before it.
  std::string text, listed;
};
// Makes lines of 100 bytes while more than 200 remain, then one line of all the rest. For 450
// bytes that is three lines of 100 and one of 150. Stopping at 200 keeps the last line above 100
// bytes for any larger total, so it cannot become too short to be a comment. A total below 4 is
// not allowed, since the length minus 4 would wrap round.
Padding commentLines(std::size_t total) {
  Padding p;
  // The length counts everything: three characters for ";; ", then length minus 4 times x, and the
  // line end.
  const auto add = [&p](std::size_t length) {
    const std::string line = ";; " + std::string(length - 4, 'x') + "\n";
    p.text += line;
    p.listed += "   0 " + line;
  };
  while (total - p.text.size() > 200) add(100);
  // Brings the text to exactly the wanted total, which the callers need to place the next line to
  // the byte.
  add(total - p.text.size());
  return p;
}

// The input is read in blocks: a line that the end of a block cuts, wherever it cuts it, reads as
// a line within one block does, line end, comment and all.
TEST(Cases, LinesAcrossBlocksOfInput) {
  // Five ways to write the same instruction, so one expected record serves for all: with LF and
  // with CR LF, with and without a comment, and with tabs and trailing blanks. A block that ends
  // between CR and LF is among the cuts tried.
  const std::string lines[] = {"add r1 r2 r3\n", "add r1 r2 r3\r\n", "add r1 r2 r3 ;; note\n",
                               "add r1 r2 r3 ;; note\r\n", "\tadd  r1\tr2 r3  \n"};
  for (const std::string& line : lines) {
    // Counts how many bytes before the block's end the line starts. At 0 the line opens the second
    // block, at line.size() it ends exactly with the first, and one more leaves the first byte of
    // .e in the first block too.
    for (std::size_t cut = 0; cut <= line.size() + 1; cut++) {
      // The opening lines and the padding together make INPUT_BLOCK - cut bytes, and the line
      // follows them. The block must be large enough to leave commentLines at least 4 bytes after
      // both subtractions.
      const Padding pad = commentLines(INPUT_BLOCK - cut - sections.size());
      // A named string and not a temporary inside the pointer's initializer, because Case keeps
      // only the pointer to its characters.
      const std::string name = "cut " + std::to_string(cut) + " bytes before the end of: " + line;
      expectRun({name.c_str(), sections + pad.text + line + ".e\n", "a 0\nX 31 1 2 3 0\ne\n", "",
                 sectionsListed + pad.listed + "   0 " + line + "   1 .e\n", 0});
    }
  }
}

// The listing copies each line in pieces of a fixed size, the last running past the line: lines
// of every length from one byte to more than two pieces, each with an instruction or not, are
// listed as read, and the next line's address and text follow each exactly.
TEST(Cases, LinesOfEveryLengthListed) {
  // The program, its listing and its object code are built side by side in the loop, so each added
  // line must go into all that it affects.
  std::string input = sections, listed = sectionsListed, code = "a 0\n";
  int address = 0;
  // Takes the address by reference, so each call shows the count at that moment. The buffer of 16
  // has room for any 32-bit number, the blank and the end mark.
  const auto listedAt = [&address] {
    char text[16];
    std::snprintf(text, sizeof text, "%4d ", address);
    return std::string(text);
  };
  // The length includes the line end, so the shortest line is an empty one.
  for (std::size_t length = 1; length <= 40; length++) {
    std::string line;
    // Here "jr r1" takes 5 bytes and " ;; x" with its line end 6, so 11 is the shortest such line
    // and has no blanks between. Below that the subtraction would wrap round. Only odd lengths get
    // an instruction, so lines with and without code alternate and the addresses do not simply
    // follow the line numbers.
    if (length >= 11 && length % 2 == 1) {  // "jr r1", blanks and a comment
      line = "jr r1" + std::string(length - 11, ' ') + " ;; x\n";
      code += "X 31 1 0 0 11\n";
    } else {
      // From 4 bytes on the line is a comment, at 4 an empty one. Shorter lines cannot hold the
      // mark, its blank and a line end, and are made of blanks.
      line = length >= 4 ? ";; " + std::string(length - 4, 'c') + "\n"
                         : std::string(length - 1, ' ') + "\n";
    }
    // Guards the arithmetic above: a line of the wrong length would leave some length untested
    // while the comparison still passed.
    ASSERT_EQ(line.size(), length);
    // Before the count goes up, because a line is listed with the address its own instruction
    // gets.
    listed += listedAt() + line;
    // Of the lines made here, only those with an instruction begin with j; the others begin with a
    // semicolon, a blank or a line end.
    if (line[0] == 'j') address++;
    input += line;
  }
  input += ".e\n";
  listed += listedAt() + ".e\n";
  // The odd lengths from 11 to 39 give 15 instructions, so .e is listed at 15, and the addresses
  // pass from one digit to two within the same field width.
  expectRun({"every length", input, code + "e\n", "", listed, 0});
}

// The column of a message counts bytes of the line as read, from 1; the echoed line leaves out
// its line end and shows a tab as blanks, a NUL as <00>. A piece of a long line is a line of its
// own, as on standard output; the end of the input is just past the last line's last byte.
TEST(Messages, ColumnsAndCarets) {
  // The first piece of a line ends just after the mnemonic, its operand begins the next.
  const std::string blanks(LINE_BUFFER - 3, ' ');
  const Case cases[] = {
      {"after tabs", sections + "\tfoo\tr1\n",
       "line 4 error : undefined op symbol FOO\n\tfoo\tr1\n",
       "<stdin>:4:2: error: undefined op: FOO is not a mnemonic\n    4 |         foo     r1\n"
       "      |         ^~~\n" +
           everyMnemonic,
       sectionsListed + "   0 \tfoo\tr1\n", 1},
      {"the last column, a CR LF line end left out", sections + "jr r1 zz\r\n",
       "line 4 error : undefined op symbol ZZ\njr r1 zz\r\n",
       "<stdin>:4:7: warning: ZZ follows the operands of JR on this line: it is read as another "
       "instruction\n    4 | jr r1 zz\n      |       ^~\n      = fix: JR takes a register\n"
       "<stdin>:4:7: error: undefined op: ZZ is not a mnemonic\n    4 | jr r1 zz\n"
       "      |       ^~\n" +
           everyMnemonic,
       sectionsListed + "   0 jr r1 zz\r\n", 1},
      {"after a NUL byte", sections + std::string("zz\0jr r1\n", 9),
       "line 4 error : undefined op symbol ZZ\n" + std::string("zz\0jr r1\n", 9),
       "<stdin>:4:1: error: undefined op: ZZ is not a mnemonic\n    4 | zz<00>jr r1\n      | ^~\n" +
           everyMnemonic,
       sectionsListed + "   0 " + std::string("zz\0jr r1\n", 9), 1},
      {"a token after a NUL byte", sections + std::string("jr r1\0zz\n", 9),
       "line 4 error : undefined op symbol ZZ\n" + std::string("jr r1\0zz\n", 9),
       "<stdin>:4:7: warning: ZZ follows the operands of JR on this line: it is read as another "
       "instruction\n    4 | jr r1<00>zz\n      |          ^~\n      = fix: JR takes a "
       "register\n<stdin>:4:7: error: undefined op: ZZ is not a mnemonic\n    4 | jr r1<00>zz\n"
       "      |          ^~\n" +
           everyMnemonic,
       sectionsListed + "   0 " + std::string("jr r1\0zz\n", 9), 1},
      {"a long line read in pieces", sections + blanks + "jr r1\n.e\n",
       "a 0\nX 31 1 0 0 11\ne\n",
       "<stdin>:4:" + std::to_string(LINE_BUFFER - 2) +
           ": warning: JR's line ends before its first operand, a register: it is read from line "
           "5\n    4 | " + blanks + "jr\n      | " + blanks +
           "^~\n      = fix: JR takes a register\n"
           "<stdin>:5:2: note: R1 is read as JR's first operand\n    5 |  r1\n      |  ^~\n",
       sectionsListed + "   0 " + blanks + "jr   0  r1\n   1 .e\n", 0},
      {"the end of the input, the last line without its line end", sections + "jr",
       "line 4 error : unexpected end of input symbol JR\njr",
       "<stdin>:4:3: error: unexpected end of input: JR's first operand, a register, is missing\n"
       "    4 | jr\n"
       "      |   ^\n      = fix: JR takes a register\n",
       sectionsListed + "   0 jr", 1},
      {"the end of the input after an empty line", sections + "ld r1\n\n",
       "line 5 error : unexpected end of input symbol R1\n\n",
       "<stdin>:5:1: error: unexpected end of input: LD's second operand, a memory operand, is "
       "missing\n"
       "    5 | \n      | ^\n" +
           ldTakes + "<stdin>:4:1: note: LD begins here\n    4 | ld r1\n      | ^~\n",
       sectionsListed + "   0 ld r1\n   0 \n", 1},
      {"the end of the input after a comment on the last token's line", sections + "jr r29 ;; c\n",
       "line 4 error : unexpected end of input symbol R29\njr r29 ;; c\n",
       "<stdin>:4:12: error: unexpected end of input: the end command .e is missing\n"
       "    4 | jr r29 ;; c\n"
       "      |            ^\n      = fix: end the program with .e\n",
       sectionsListed + "   0 jr r29 ;; c\n", 1},
      {"the end of the input in a memory operand", sections + "st +r2\n",
       "line 4 error : unexpected end of input symbol +R2\nst +r2\n",
       "<stdin>:4:7: error: unexpected end of input: ST's second index register, after the first, "
       "is missing\n"
       "    4 | st +r2\n      |       ^\n"
       "      = fix: ST takes a memory operand (an address, #value, @displacement and a base "
       "register, or +register and a second register) and a register\n",
       sectionsListed + "   0 st +r2\n", 1},
      {"the end of the input in the data section", ".s\nG1",
       "line 2 error : unexpected end of input symbol G1\nG1",
       "<stdin>:2:3: error: unexpected end of input: the data name G1 has no value\n    2 | G1\n"
       "      |   ^\n      = fix: write each data name with its value: G1 VALUE\n",
       "   0 .s\n   0 G1", 1},
  };
  for (const Case& k : cases) expectRun(k);
}

// What the messages suggest: the nearest mnemonic, a label's colon, a comment's blank.
TEST(Messages, Fixes) {
  // The suggestion depends on what the token looks like and on what the program has used. L1 is
  // told to become a label after a jump has named it; ;;X is recognised by its semicolons. R20 has
  // a value, but no instruction has that number, and this error has its own wording on standard
  // output, "undefine op". Most inputs have no .e because the error ends the reading first. The
  // last one needs it: an undefined operand is reported only once the whole program is read.
  const Case cases[] = {
      {"one letter too many", sections + "addd r1 r2 r3\n",
       "line 4 error : undefined op symbol ADDD\naddd r1 r2 r3\n",
       "<stdin>:4:1: error: undefined op: ADDD is not a mnemonic\n    4 | addd r1 r2 r3\n"
       "      | ^~~~\n"
       "      = fix: did you mean ADD?\n",
       sectionsListed + "   0 addd r1 r2 r3\n", 1},
      {"one letter wrong", sections + "lod r1 #1\n",
       "line 4 error : undefined op symbol LOD\nlod r1 #1\n",
       "<stdin>:4:1: error: undefined op: LOD is not a mnemonic\n    4 | lod r1 #1\n      | ^~~\n"
       "      = fix: did you mean LD?\n",
       sectionsListed + "   0 lod r1 #1\n", 1},
      {"two letters swapped", sections + "mvo r1 r2 r0\n",
       "line 4 error : undefined op symbol MVO\nmvo r1 r2 r0\n",
       "<stdin>:4:1: error: undefined op: MVO is not a mnemonic\n    4 | mvo r1 r2 r0\n"
       "      | ^~~\n"
       "      = fix: did you mean MOV?\n",
       sectionsListed + "   0 mvo r1 r2 r0\n", 1},
      {"one letter missing", sections + "trp print r1\n",
       "line 4 error : undefined op symbol TRP\ntrp print r1\n",
       "<stdin>:4:1: error: undefined op: TRP is not a mnemonic\n    4 | trp print r1\n"
       "      | ^~~\n"
       "      = fix: did you mean TRAP?\n",
       sectionsListed + "   0 trp print r1\n", 1},
      {"a comment without its blank", sections + ";;x\n",
       "line 4 error : undefined op symbol ;;X\n;;x\n",
       "<stdin>:4:1: error: undefined op: ;;X is not a mnemonic\n    4 | ;;x\n      | ^~~\n"
       "      = fix: a comment begins with ;; and a blank, as in ';; text'\n",
       sectionsListed + "   0 ;;x\n", 1},
      {"a label without its colon", sections + "jmp always l1\nl1\n.e\n",
       "line 5 error : undefined op symbol L1\nl1\n",
       "<stdin>:5:1: error: undefined op: L1 is not a mnemonic\n    5 | l1\n      | ^~\n"
       "      = fix: to make L1 a label, write :L1\n",
       sectionsListed + "   0 jmp always l1\n   1 l1\n", 1},
      {"a name whose value is no operation number", sections + "r20 r1 r2\n",
       "line 4 error : undefine op symbol R20\nr20 r1 r2\n",
       "<stdin>:4:1: error: undefine op: the value of R20 is 20, and a name stands for an "
       "instruction only when its value is 0 to " + std::to_string(INSTRUCTION_COUNT - 1) +
           "\n    4 | r20 r1 r2\n      | ^~~\n" +
           everyMnemonic,
       sectionsListed + "   0 r20 r1 r2\n", 1},
      // AYZW (home slot 331) and XYZA (332) are as near to XYZW: the one in the lower slot is
      // named, whichever was stored first.
      {"of defined names as near, the lower slot's",
       ".s\nXYZA 1\nAYZW 2\n.a 0\n.c\nld r1 XYZW\n.e\n",
       "line 6 error : undefined symbol symbol XYZW\n",
       "<stdin>:6:7: error: undefined symbol: XYZW is used but never defined\n"
       "    6 | ld r1 XYZW\n      |       ^~~~\n      = fix: did you mean AYZW?\n",
       "   0 .s\n   0 XYZA 1\n   0 AYZW 2\n   0 .a 0\n   0 .c\n   0 ld r1 XYZW\n   1 .e\n", 1},
  };
  for (const Case& k : cases) expectRun(k);
}

// The same messages as one JSON list, and nothing else on standard error.
TEST(Messages, Json) {
  // A note is nested in the children of its warning instead of following it. The finish position
  // is the last byte of the token, not the one after it, so R29 runs from column 1 to 3. The
  // suggestion stands in a member of its own without the "= fix:" mark. Standard output keeps its
  // plain error text, since the format applies to standard error alone.
  expectRun({"json", sections + "jr\nr29 zz\n",
             "line 5 error : undefined op symbol ZZ\nr29 zz\n",
             "[{\"kind\": \"warning\", \"message\": \"JR's line ends before its first operand, a "
             "register: it is read from line 5\", \"children\": [{\"kind\": \"note\", "
             "\"message\": \"R29 is read as JR's first operand\", \"children\": [], "
             "\"column-origin\": 1, \"locations\": [{\"caret\": {\"file\": \"<stdin>\", \"line\": "
             "5, \"display-column\": 1, \"byte-column\": 1, \"column\": 1}, \"finish\": "
             "{\"file\": \"<stdin>\", \"line\": 5, \"display-column\": 3, \"byte-column\": 3, "
             "\"column\": 3}}]}], \"column-origin\": 1, \"locations\": [{\"caret\": {\"file\": "
             "\"<stdin>\", \"line\": 4, \"display-column\": 1, \"byte-column\": 1, \"column\": "
             "1}, \"finish\": {\"file\": \"<stdin>\", \"line\": 4, \"display-column\": 2, "
             "\"byte-column\": 2, \"column\": 2}}], \"fix\": \"JR takes a register\"}, "
             "{\"kind\": \"warning\", \"message\": \"ZZ follows the operands of JR (line 4) on "
             "this line: it is read as another instruction\", \"children\": [], "
             "\"column-origin\": 1, \"locations\": [{\"caret\": {\"file\": \"<stdin>\", \"line\": "
             "5, \"display-column\": 5, \"byte-column\": 5, \"column\": 5}, \"finish\": "
             "{\"file\": \"<stdin>\", \"line\": 5, \"display-column\": 6, \"byte-column\": 6, "
             "\"column\": 6}}], \"fix\": \"JR takes a register\"}, {\"kind\": \"error\", "
             "\"message\": \"undefined op: ZZ is not a mnemonic\", \"children\": [], "
             "\"column-origin\": 1, "
             "\"locations\": [{\"caret\": {\"file\": \"<stdin>\", \"line\": 5, "
             "\"display-column\": 5, \"byte-column\": 5, \"column\": 5}, \"finish\": {\"file\": "
             "\"<stdin>\", \"line\": 5, \"display-column\": 6, \"byte-column\": 6, \"column\": "
             "6}}], \"fix\": \"the mnemonics are " + pelktest::mnemonicList() + "\"}]\n",
             sectionsListed + "   0 jr\n   0 r29 zz\n", 1,
             {.messages = {.format = pelk::DiagnosticFormat::Json}}});
  // Without any message the list is still written, as an empty one, so a program that reads
  // standard error as JSON finds a complete value after a run without warnings too.
  expectRun({"json, nothing to say", sections + ".e\n", "a 0\ne\n", "[]\n",
             sectionsListed + "   0 .e\n", 0,
             {.messages = {.format = pelk::DiagnosticFormat::Json}}});
}

}  // namespace
}  // namespace kivasm
