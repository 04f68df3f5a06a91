// The messages of the front end, one source each: standard error exactly as the Reporter renders
// it (each warning at its token or form, with its fix and notes; an error beside its line on
// standard output, with the form the unclosed-form finder names), and standard output, the
// status and a.obj, which the warnings never change. Each case runs three ways: as it is; with -w,
// where the warnings go and the error stays; and with -Werror, where every warning is an error,
// a run that warns fails without an a.obj, and standard output stays as it is.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "compile/compiler.h"
#include "tests/support/capture.h"
#include "tests/support/facts.h"

namespace pelkc {
namespace {

using namespace std::string_literals;

// One source and what the compiler gives for it without options. The expectations for -w and
// -Werror are not written down: fromTheError, asErrors and warns derive them from err, status and
// object. They read err as text, so a new case has to keep its shape: a message's first line
// starts at the margin, the excerpt and the fix below it start with a blank, warnings come before
// the error, and a text that is not empty ends in a line feed.
struct Case {
  // Shown when the case fails, and the source of the test's name, which nameOf makes from its
  // letters and digits. The cases therefore have to differ within the whole words that fit in 40
  // characters, since gtest does not accept two parameters with one name. Punctuation just
  // separates words: "finder: a missing bracket" and "finder a missing bracket" would give the
  // same name.
  const char* what;
  // A std::string because a source may hold NUL bytes, which would end a C string; those cases use
  // an s literal, which knows its length. Control bytes are written with three octal digits, as in
  // "ab\000cd", since such an escape stops after the third digit, while "\x00cd" would take the c
  // and the d into the escape. The last line may lack its line feed: a name that ends the source
  // then comes out with a byte 127 after it, as the b\177 of the let that ends so.
  std::string source;
  // The status without options: 1 where an error stopped the run, 0 where it came to the end,
  // warnings or not. In the table 1 goes with a null object and 0 with the text of one. -Werror
  // turns the 0 of a case that warns into 1 and leaves a 1 as it is.
  int status;
  // Compared byte for byte, so the layout of the excerpt matters. Tabs are widened to stops of
  // eight columns, and a control byte inside the line is quoted as four characters such as <0d>,
  // so the mark under a single carriage return is ^~~~. A carriage return at the line's end is not
  // quoted, though the mark still points to its place. A form over several lines is underlined to
  // the end of its first. The column in the message's head counts bytes: the count that follows
  // two tabs is at 2:9 but is marked under column 17.
  std::string err;
  const char* out;     // "call.K+n": the call of the program's name n (pelktest::withSymbols)
  // The exact text of a.obj, the same with -w as without it. A source that defines no main still
  // gets one, as does the empty source; the null pointer belongs to runs that an error stopped. It
  // has to be ruled out before this is compared as a string.
  const char* object;  // nullptr: none is written
};

// gtest shows a case by its words, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// A token one character longer than a name may be, "abcd...".
std::string tooLong() {
  std::string token;
  // The bound is inclusive, which gives SOURCE_NAME_LENGTH + 1 letters. i % 26 starts again at 'a'
  // after 'z' (i = 26 gives 'a'), so the token stays free of blanks and brackets, which would cut
  // it in two, whatever the limit is. The case that uses it expects a ^ and SOURCE_NAME_LENGTH
  // tildes, which together cover the whole token.
  for (int i = 0; i <= pelk::SOURCE_NAME_LENGTH; ++i) token += static_cast<char>('a' + i % 26);
  return token;
}

// The numbers can be checked by hand. A number is kept as its low 24 bits, that is, modulo
// 16777216: 16777216 becomes 0, -1 becomes 16777215, 4294967297 (2 to the 32nd, plus 1) becomes 1,
// and 99999999999 less 5960 times 16777216 leaves 7792639. Zeros in front add nothing, so
// 0016777215 is still in range. The cases named "finder" turn on indentation: a form still open
// when a later line begins no further right than it is the one said to lack its ')'. Moving a line
// in those sources sideways changes the expected hint.
const Case cases[] = {
    {"operator that is no form",
     "(def main () ()\n"
     "  (print 42))\n",
     0,
     "<stdin>:2:4: warning: print is neither a form nor a declared function: the form is left "
     "out\n"
     "    2 |   (print 42))\n"
     "      |    ^~~~~\n"
     "      = fix: define it before the definition of main: (def print PARAMETERS LOCALS BODY)\n",
     "main\n"
     "(fun.0.0 (lit.42 ))\n",
     "8 10\n"
     "2 1 16 42 0\n"
     "4 0 0 0 2\n"
     "6 0 0 4 0\n"
     "8 1 19 0 6\n"
     "1\n"
     "main 3 8 0 0\n"},
    {"undeclared variable",
     "(def main () () (sys 1 (+ count 1)))\n",
     0,
     "<stdin>:1:27: warning: count is not declared: it is left out\n"
     "    1 | (def main () () (sys 1 (+ count 1)))\n"
     "      |                           ^~~~~\n"
     "      = fix: declare it before its first use: (let count) for a global, or add count to "
     "the locals list of main\n",
     "main\n"
     "(fun.0.0 (sys.1 (+ lit.1 )))\n",
     "14 16\n"
     "2 1 16 1 0\n"
     "4 0 0 0 2\n"
     "6 1 6 0 4\n"
     "8 0 0 6 0\n"
     "10 1 20 1 8\n"
     "12 0 0 10 0\n"
     "14 1 19 0 12\n"
     "1\n"
     "main 3 14 0 0\n"},
    {"misspelt function",
     "(def square (x) () (+ x x))\n"
     "(def main () () (sys 1 (sqaure 3)))\n",
     0,
     "<stdin>:2:25: warning: sqaure is neither a form nor a declared function (did you mean "
     "square?): the form is left out\n"
     "    2 | (def main () () (sys 1 (sqaure 3)))\n"
     "      |                         ^~~~~~\n"
     "      = fix: replace it with square\n",
     "square\n"
     "(fun.1.1 (+ get.1 get.1 ))\n"
     "main\n"
     "(fun.0.0 (sys.1 (lit.3 )))\n",
     "22 24\n"
     "2 1 14 1 0\n"
     "4 1 14 1 2\n"
     "6 1 6 0 4\n"
     "8 0 0 6 0\n"
     "10 1 19 257 8\n"
     "12 1 16 3 0\n"
     "14 0 0 0 12\n"
     "16 0 0 14 0\n"
     "18 1 20 1 16\n"
     "20 0 0 18 0\n"
     "22 1 19 0 20\n"
     "2\n"
     "square 3 10 1 1\n"
     "main 3 22 0 0\n"},
    {"misspelt variable",
     "(let total)\n"
     "(def main () () (sys 1 totl))\n",
     0,
     "<stdin>:2:24: warning: totl is not declared (did you mean total?): it is left out\n"
     "    2 | (def main () () (sys 1 totl))\n"
     "      |                        ^~~~\n"
     "      = fix: replace it with total\n",
     "total\n"
     "main\n"
     "(fun.0.0 (sys.1 ))\n",
     "8 10\n"
     "2 0 0 0 0\n"
     "4 1 20 1 2\n"
     "6 0 0 4 0\n"
     "8 1 19 0 6\n"
     "2\n"
     "total 8 1 0 0\n"
     "main 3 8 0 0\n"},
    {"call before the definition",
     "(def main () ()\n"
     "  (sys 1 (f 1)))\n"
     "(def f (x) () x)\n",
     0,
     "<stdin>:2:11: warning: f is called at line 2 before its definition at line 3: the call is "
     "left out\n"
     "    2 |   (sys 1 (f 1)))\n"
     "      |           ^\n"
     "      = fix: move the definition of f above the definition of main\n"
     "<stdin>:3:6: note: f is defined here\n"
     "    3 | (def f (x) () x)\n"
     "      |      ^\n"
     "<stdin>:3:6: warning: f is defined after main: no code is generated for it\n"
     "    3 | (def f (x) () x)\n"
     "      |      ^\n"
     "      = fix: move the definition of main to the end of the source\n"
     "<stdin>:1:6: note: main is defined here\n"
     "    1 | (def main () ()\n"
     "      |      ^~~~\n",
     "main\n"
     "(fun.0.0 (sys.1 (lit.1 )))\n"
     "f\n"
     "(fun.1.1 (get.1 ))\n",
     "12 20\n"
     "2 1 16 1 0\n"
     "4 0 0 0 2\n"
     "6 0 0 4 0\n"
     "8 1 20 1 6\n"
     "10 0 0 8 0\n"
     "12 1 19 0 10\n"
     "14 1 14 1 0\n"
     "16 0 0 14 0\n"
     "18 1 19 257 16\n"
     "2\n"
     "main 3 12 0 0\n"
     "f 3 18 1 1\n"},
    {"name before its definition or declaration",
     "(def main () () (do (sys 1 f) (set g 1)))\n"
     "(def f () () 1)\n"
     "(let g)\n",
     0,
     "<stdin>:1:28: warning: f is used at line 1 before its definition at line 2: it is left "
     "out\n"
     "    1 | (def main () () (do (sys 1 f) (set g 1)))\n"
     "      |                            ^\n"
     "      = fix: move the definition of f above the definition of main\n"
     "<stdin>:2:6: note: f is defined here\n"
     "    2 | (def f () () 1)\n"
     "      |      ^\n"
     "<stdin>:1:36: warning: g is used at line 1 before its declaration at line 3: set then "
     "refers to G0, a global that does not exist\n"
     "    1 | (def main () () (do (sys 1 f) (set g 1)))\n"
     "      |                                    ^\n"
     "      = fix: move (let g) above the definition of main\n"
     "<stdin>:3:6: note: g is declared here\n"
     "    3 | (let g)\n"
     "      |      ^\n"
     "<stdin>:2:6: warning: f is defined after main: no code is generated for it\n"
     "    2 | (def f () () 1)\n"
     "      |      ^\n"
     "      = fix: move the definition of main to the end of the source\n"
     "<stdin>:1:6: note: main is defined here\n"
     "    1 | (def main () () (do (sys 1 f) (set g 1)))\n"
     "      |      ^~~~\n",
     "main\n"
     "(fun.0.0 (do (sys.1 )(st.0 lit.1 )))\n"
     "f\n"
     "(fun.0.0 (lit.1 ))\n"
     "g\n",
     "18 26\n"
     "2 0 0 0 0\n"
     "4 1 20 1 2\n"
     "6 1 16 1 0\n"
     "8 1 26 0 6\n"
     "10 0 0 8 0\n"
     "12 0 0 4 10\n"
     "14 1 3 0 12\n"
     "16 0 0 14 0\n"
     "18 1 19 0 16\n"
     "20 1 16 1 0\n"
     "22 0 0 20 0\n"
     "24 1 19 0 22\n"
     "3\n"
     "main 3 18 0 0\n"
     "f 3 24 0 0\n"
     "g 8 1 0 0\n"},
    {"more arguments",
     "(def f (x) () x)\n"
     "(def g (x) (y z) x)\n"
     "(def main () () (do (f 1 2 3) (g 1 2)))\n",
     0,
     "<stdin>:3:21: warning: f takes 1 argument, this call passes 3: the extra ones go to slots "
     "f does not have\n"
     "    3 | (def main () () (do (f 1 2 3) (g 1 2)))\n"
     "      |                     ^~~~~~~~~\n"
     "      = fix: pass 1 argument, one for each parameter of f\n"
     "<stdin>:1:6: note: f is defined here with 1 parameter\n"
     "    1 | (def f (x) () x)\n"
     "      |      ^\n"
     "<stdin>:3:31: warning: g takes 1 argument, this call passes 2: the extra one goes to a "
     "slot g does not read\n"
     "    3 | (def main () () (do (f 1 2 3) (g 1 2)))\n"
     "      |                               ^~~~~~~\n"
     "      = fix: pass 1 argument, one for each parameter of g\n"
     "<stdin>:2:6: note: g is defined here with 1 parameter\n"
     "    2 | (def g (x) (y z) x)\n"
     "      |      ^\n",
     "f\n"
     "(fun.1.1 (get.1 ))\n"
     "g\n"
     "(fun.1.3 (get.1 ))\n"
     "main\n"
     "(fun.0.0 (do (call.K+0 lit.1 lit.2 lit.3 )(call.K+2 lit.1 lit.2 )))\n",
     "36 38\n"
     "2 1 14 1 0\n"
     "4 0 0 2 0\n"
     "6 1 19 257 4\n"
     "8 1 14 3 0\n"
     "10 0 0 8 0\n"
     "12 1 19 259 10\n"
     "14 1 16 3 0\n"
     "16 1 16 2 14\n"
     "18 1 16 1 16\n"
     "20 1 13 6 18\n"
     "22 1 16 2 0\n"
     "24 1 16 1 22\n"
     "26 1 13 12 24\n"
     "28 0 0 26 0\n"
     "30 0 0 20 28\n"
     "32 1 3 0 30\n"
     "34 0 0 32 0\n"
     "36 1 19 0 34\n"
     "3\n"
     "f 3 6 1 1\n"
     "g 3 12 1 3\n"
     "main 3 36 0 0\n"},
    {"fewer arguments",
     "(def f (x y) () x)\n"
     "(def main () () (do (f 1) f))\n",
     0,
     "<stdin>:2:21: warning: f takes 2 arguments, this call passes 1: the missing one keeps "
     "whatever its slot held last\n"
     "    2 | (def main () () (do (f 1) f))\n"
     "      |                     ^~~~~\n"
     "      = fix: pass 2 arguments, one for each parameter of f\n"
     "<stdin>:1:6: note: f is defined here with 2 parameters\n"
     "    1 | (def f (x y) () x)\n"
     "      |      ^\n"
     "<stdin>:2:27: warning: f takes 2 arguments, this call passes 0: the missing ones keep "
     "whatever their slots held last\n"
     "    2 | (def main () () (do (f 1) f))\n"
     "      |                           ^\n"
     "      = fix: pass 2 arguments, one for each parameter of f\n"
     "<stdin>:1:6: note: f is defined here with 2 parameters\n"
     "    1 | (def f (x y) () x)\n"
     "      |      ^\n",
     "f\n"
     "(fun.2.2 (get.1 ))\n"
     "main\n"
     "(fun.0.0 (do (call.K+0 lit.1 )call.K+0 ))\n",
     "20 22\n"
     "2 1 14 2 0\n"
     "4 0 0 2 0\n"
     "6 1 19 514 4\n"
     "8 1 16 1 0\n"
     "10 1 13 6 8\n"
     "12 1 13 6 0\n"
     "14 0 0 10 12\n"
     "16 1 3 0 14\n"
     "18 0 0 16 0\n"
     "20 1 19 0 18\n"
     "2\n"
     "f 3 6 2 2\n"
     "main 3 20 0 0\n"},
    {"recursion counts the parameters read so far",
     "(def f (n) () (f))\n"
     "(def main () () (f 1))\n",
     0,
     "<stdin>:1:15: warning: f takes 1 argument, this call passes 0: the missing one keeps "
     "whatever its slot held last\n"
     "    1 | (def f (n) () (f))\n"
     "      |               ^~~\n"
     "      = fix: pass 1 argument, one for each parameter of f\n"
     "<stdin>:1:6: note: f is defined here with 1 parameter\n"
     "    1 | (def f (n) () (f))\n"
     "      |      ^\n",
     "f\n"
     "(fun.1.1 (call.K+0 ))\n"
     "main\n"
     "(fun.0.0 (call.K+0 lit.1 ))\n",
     "14 16\n"
     "2 1 13 6 0\n"
     "4 0 0 2 0\n"
     "6 1 19 257 4\n"
     "8 1 16 1 0\n"
     "10 1 13 6 8\n"
     "12 0 0 10 0\n"
     "14 1 19 0 12\n"
     "2\n"
     "f 3 6 1 1\n"
     "main 3 14 0 0\n"},
    {"second definition",
     "(def f (x) () x)\n"
     "(def f () () 1)\n"
     "(def main () () (f))\n",
     0,
     "<stdin>:2:6: warning: f is defined again (earlier at line 1): every call, earlier ones "
     "too, goes to the last definition, and the earlier one reads its parameters from slots "
     "that are not laid out\n"
     "    2 | (def f () () 1)\n"
     "      |      ^\n"
     "      = fix: give one of the two definitions another name\n"
     "<stdin>:1:6: note: the earlier definition of f is here\n"
     "    1 | (def f (x) () x)\n"
     "      |      ^\n",
     "f\n"
     "(fun.1.1 (get.1 ))\n"
     "f\n"
     "(fun.0.0 (lit.1 ))\n"
     "main\n"
     "(fun.0.0 (call.K+0 ))\n",
     "18 20\n"
     "2 1 14 1 0\n"
     "4 0 0 2 0\n"
     "6 1 19 257 4\n"
     "8 1 16 1 0\n"
     "10 0 0 8 0\n"
     "12 1 19 0 10\n"
     "14 1 13 12 0\n"
     "16 0 0 14 0\n"
     "18 1 19 0 16\n"
     "2\n"
     "f 3 12 0 0\n"
     "main 3 18 0 0\n"},
    {"definition after main",
     "(def main () () 0)\n"
     "(def late () () 1)\n",
     0,
     "<stdin>:2:6: warning: late is defined after main: no code is generated for it\n"
     "    2 | (def late () () 1)\n"
     "      |      ^~~~\n"
     "      = fix: move the definition of main to the end of the source\n"
     "<stdin>:1:6: note: main is defined here\n"
     "    1 | (def main () () 0)\n"
     "      |      ^~~~\n",
     "main\n"
     "(fun.0.0 (lit.0 ))\n"
     "late\n"
     "(fun.0.0 (lit.1 ))\n",
     "6 14\n"
     "2 1 16 0 0\n"
     "4 0 0 2 0\n"
     "6 1 19 0 4\n"
     "8 1 16 1 0\n"
     "10 0 0 8 0\n"
     "12 1 19 0 10\n"
     "2\n"
     "main 3 6 0 0\n"
     "late 3 12 0 0\n"},
    {"main defined again",
     "(def main () () 0)\n"
     "(def g () () 1)\n"
     "(def main () () (g))\n",
     0,
     "<stdin>:3:6: warning: main is defined again (earlier at line 1): every call, earlier ones "
     "too, goes to the last definition\n"
     "    3 | (def main () () (g))\n"
     "      |      ^~~~\n"
     "      = fix: give one of the two definitions another name\n"
     "<stdin>:1:6: note: the earlier definition of main is here\n"
     "    1 | (def main () () 0)\n"
     "      |      ^~~~\n",
     "main\n"
     "(fun.0.0 (lit.0 ))\n"
     "g\n"
     "(fun.0.0 (lit.1 ))\n"
     "main\n"
     "(fun.0.0 (call.K+1 ))\n",
     "18 20\n"
     "2 1 16 0 0\n"
     "4 0 0 2 0\n"
     "6 1 19 0 4\n"
     "8 1 16 1 0\n"
     "10 0 0 8 0\n"
     "12 1 19 0 10\n"
     "14 1 13 12 0\n"
     "16 0 0 14 0\n"
     "18 1 19 0 16\n"
     "2\n"
     "main 3 18 0 0\n"
     "g 3 12 0 0\n"},
    {"no main",
     "(let x)\n"
     "(def f () () x)\n",
     0,
     "<stdin>: warning: the source defines no main: no code is generated\n"
     "      = fix: define main, the function the program starts with: (def main () () BODY)\n",
     "x\n"
     "f\n"
     "(fun.0.0 (ld.1 ))\n",
     "0 8\n"
     "2 1 25 1 0\n"
     "4 0 0 2 0\n"
     "6 1 19 0 4\n"
     "2\n"
     "x 8 1 0 0\n"
     "f 3 6 0 0\n"},
    {"empty source",
     "",
     0,
     "<stdin>: warning: the source defines no main: no code is generated\n"
     "      = fix: define main, the function the program starts with: (def main () () BODY)\n",
     "",
     "0 2\n"
     "0\n"},
    {"main is a global",
     "(let main)\n",
     0,
     "<stdin>:1:6: warning: main is a global variable, not a function: no code is generated\n"
     "    1 | (let main)\n"
     "      |      ^~~~\n"
     "      = fix: give the global another name, and define main as a function\n",
     "main\n",
     "1 2\n"
     "1\n"
     "main 8 1 0 0\n"},
    {"too few and too many operands",
     "(def main () (x)\n"
     " (do (if 1)\n"
     "  (if 1 2 3 4)\n"
     "  (while 1)\n"
     "  (set x)\n"
     "  (setv x 1)\n"
     "  (vec x)\n"
     "  (new)\n"
     "  (sys 1)\n"
     "  (sys 3)\n"
     "  (+ 1)\n"
     "  (- 1 2 3)\n"
     "  (= 1)\n"
     "  (< 1)\n"
     "  (> 1 2 3 4)))\n",
     0,
     "<stdin>:2:6: warning: if takes 2 or 3 operands, this form has 1: the missing one becomes "
     "r0\n"
     "    2 |  (do (if 1)\n"
     "      |      ^~~~~~\n"
     "      = fix: write it as (if c x y), or (if c x) without the second branch\n"
     "<stdin>:3:3: warning: if takes 2 or 3 operands, this form has 4: the extra one is left "
     "out\n"
     "    3 |   (if 1 2 3 4)\n"
     "      |   ^~~~~~~~~~~~\n"
     "      = fix: write it as (if c x y), or (if c x) without the second branch\n"
     "<stdin>:4:3: warning: while takes 2 operands, this form has 1: the missing one becomes "
     "r0\n"
     "    4 |   (while 1)\n"
     "      |   ^~~~~~~~~\n"
     "      = fix: write it as (while c body)\n"
     "<stdin>:5:3: warning: set takes 1 operand after its variable, this form has 0: the "
     "missing one becomes r0\n"
     "    5 |   (set x)\n"
     "      |   ^~~~~~~\n"
     "      = fix: write it as (set v e)\n"
     "<stdin>:6:3: warning: setv takes 2 operands after its variable, this form has 1: the "
     "missing one becomes r0\n"
     "    6 |   (setv x 1)\n"
     "      |   ^~~~~~~~~~\n"
     "      = fix: write it as (setv v i e)\n"
     "<stdin>:7:3: warning: vec takes 1 operand after its variable, this form has 0: the "
     "missing one becomes r0\n"
     "    7 |   (vec x)\n"
     "      |   ^~~~~~~\n"
     "      = fix: write it as (vec v i)\n"
     "<stdin>:8:3: warning: new takes 1 operand, this form has 0: the missing one becomes r0\n"
     "    8 |   (new)\n"
     "      |   ^~~~~\n"
     "      = fix: write it as (new n)\n"
     "<stdin>:9:3: warning: sys takes 1 operand after its trap number, this form has 0: the "
     "missing one becomes r0\n"
     "    9 |   (sys 1)\n"
     "      |   ^~~~~~~\n"
     "      = fix: write it as (sys 1 e) to print a number, or (sys 2 e) to print a character\n"
     "<stdin>:11:3: warning: + takes 2 operands, this form has 1: the missing one becomes r0\n"
     "   11 |   (+ 1)\n"
     "      |   ^~~~~\n"
     "      = fix: write it as (+ a b)\n"
     "<stdin>:12:3: warning: - takes 2 operands, this form has 3: the extra one is left out\n"
     "   12 |   (- 1 2 3)\n"
     "      |   ^~~~~~~~~\n"
     "      = fix: write it as (- a b)\n"
     "<stdin>:13:3: warning: = takes 2 operands, this form has 1: the missing one becomes r0\n"
     "   13 |   (= 1)\n"
     "      |   ^~~~~\n"
     "      = fix: write it as (= a b)\n"
     "<stdin>:14:3: warning: < takes 2 operands, this form has 1: the missing one becomes r0\n"
     "   14 |   (< 1)\n"
     "      |   ^~~~~\n"
     "      = fix: write it as (< a b)\n"
     "<stdin>:15:3: warning: > takes 2 operands, this form has 4: the extra ones are left out\n"
     "   15 |   (> 1 2 3 4)))\n"
     "      |   ^~~~~~~~~~~\n"
     "      = fix: write it as (> a b)\n",
     "main\n"
     "(fun.0.1 (do (if lit.1 )(if lit.1 lit.2 lit.3 lit.4 )(while lit.1 )(put.1 )(stx.1 lit.1 "
     ")(ldx.1 )(new )(sys.1 )(sys.3 )(+ lit.1 )(- lit.1 lit.2 lit.3 )(= lit.1 )(< lit.1 )(> "
     "lit.1 lit.2 lit.3 lit.4 )))\n",
     "96 98\n"
     "2 1 16 1 0\n"
     "4 1 1 0 2\n"
     "6 1 16 4 0\n"
     "8 1 16 3 6\n"
     "10 1 16 2 8\n"
     "12 1 16 1 10\n"
     "14 1 1 0 12\n"
     "16 1 16 1 0\n"
     "18 1 2 0 16\n"
     "20 1 15 1 0\n"
     "22 1 16 1 0\n"
     "24 1 18 1 22\n"
     "26 1 17 1 0\n"
     "28 1 5 0 0\n"
     "30 1 20 1 0\n"
     "32 1 20 3 0\n"
     "34 1 16 1 0\n"
     "36 1 6 0 34\n"
     "38 1 16 3 0\n"
     "40 1 16 2 38\n"
     "42 1 16 1 40\n"
     "44 1 7 0 42\n"
     "46 1 16 1 0\n"
     "48 1 10 0 46\n"
     "50 1 16 1 0\n"
     "52 1 11 0 50\n"
     "54 1 16 4 0\n"
     "56 1 16 3 54\n"
     "58 1 16 2 56\n"
     "60 1 16 1 58\n"
     "62 1 12 0 60\n"
     "64 0 0 62 0\n"
     "66 0 0 52 64\n"
     "68 0 0 48 66\n"
     "70 0 0 44 68\n"
     "72 0 0 36 70\n"
     "74 0 0 32 72\n"
     "76 0 0 30 74\n"
     "78 0 0 28 76\n"
     "80 0 0 26 78\n"
     "82 0 0 24 80\n"
     "84 0 0 20 82\n"
     "86 0 0 18 84\n"
     "88 0 0 14 86\n"
     "90 0 0 4 88\n"
     "92 1 3 0 90\n"
     "94 0 0 92 0\n"
     "96 1 19 1 94\n"
     "1\n"
     "main 3 96 0 1\n"},
    {"variable at the head of a form",
     "(let g)\n"
     "(def main () (x) (do (g 1) (x 1 2) (x)))\n",
     0,
     "<stdin>:2:22: warning: g is a variable, not a form or a function: its operand is left "
     "out\n"
     "    2 | (def main () (x) (do (g 1) (x 1 2) (x)))\n"
     "      |                      ^~~~~\n"
     "      = fix: write (set g e) to change its value, or g alone to read it\n"
     "<stdin>:2:28: warning: x is a variable, not a form or a function: its operands are left "
     "out\n"
     "    2 | (def main () (x) (do (g 1) (x 1 2) (x)))\n"
     "      |                            ^~~~~~~\n"
     "      = fix: write (set x e) to change its value, or x alone to read it\n",
     "g\n"
     "main\n"
     "(fun.0.1 (do (ld.1 lit.1 )(get.1 lit.1 lit.2 )(get.1 )))\n",
     "24 26\n"
     "2 1 16 1 0\n"
     "4 1 25 1 2\n"
     "6 1 16 2 0\n"
     "8 1 16 1 6\n"
     "10 1 14 1 8\n"
     "12 1 14 1 0\n"
     "14 0 0 12 0\n"
     "16 0 0 10 14\n"
     "18 0 0 4 16\n"
     "20 1 3 0 18\n"
     "22 0 0 20 0\n"
     "24 1 19 1 22\n"
     "2\n"
     "g 8 1 0 0\n"
     "main 3 24 0 1\n"},
    {"operator alone",
     "(def main () () (do + (sys 1 2) set x))\n",
     0,
     "<stdin>:1:21: warning: + is not at the head of a form: it is translated as a form with no "
     "operands\n"
     "    1 | (def main () () (do + (sys 1 2) set x))\n"
     "      |                     ^\n"
     "      = fix: put it at the head of a form: (+ a b)\n"
     "<stdin>:1:33: warning: set is not at the head of a form: it is translated as a form with "
     "no operands\n"
     "    1 | (def main () () (do + (sys 1 2) set x))\n"
     "      |                                 ^~~\n"
     "      = fix: put it at the head of a form: (set v e)\n"
     "<stdin>:1:37: warning: x is not declared: set then refers to G0, a global that does not "
     "exist\n"
     "    1 | (def main () () (do + (sys 1 2) set x))\n"
     "      |                                     ^\n"
     "      = fix: declare it before its first use: (let x) for a global, or add x to the "
     "locals list of main\n",
     "main\n"
     "(fun.0.0 (do + (sys.1 lit.2 )st.0 ))\n",
     "16 18\n"
     "2 1 16 2 0\n"
     "4 1 20 1 2\n"
     "6 1 26 0 0\n"
     "8 0 0 4 6\n"
     "10 1 6 0 8\n"
     "12 1 3 0 10\n"
     "14 0 0 12 0\n"
     "16 1 19 0 14\n"
     "1\n"
     "main 3 16 0 0\n"},
    {"no variable after set",
     "(def f () () 1)\n"
     "(def main () () (do (set f 2) (vec if 0)))\n",
     0,
     "<stdin>:2:26: warning: f is not a variable: set then refers to the global G6, which does "
     "not exist\n"
     "    2 | (def main () () (do (set f 2) (vec if 0)))\n"
     "      |                          ^\n"
     "      = fix: set takes a variable: a parameter, a local, or a global declared with (let "
     "NAME)\n"
     "<stdin>:2:36: warning: if is not a variable: vec then refers to the global G1, which does "
     "not exist\n"
     "    2 | (def main () () (do (set f 2) (vec if 0)))\n"
     "      |                                    ^~\n"
     "      = fix: vec takes a variable: a parameter, a local, or a global declared with (let "
     "NAME)\n",
     "f\n"
     "(fun.0.0 (lit.1 ))\n"
     "main\n"
     "(fun.0.0 (do (st.6 lit.2 )(ldy.1 lit.0 )))\n",
     "24 26\n"
     "2 1 16 1 0\n"
     "4 0 0 2 0\n"
     "6 1 19 0 4\n"
     "8 1 16 2 0\n"
     "10 1 26 6 8\n"
     "12 1 16 0 0\n"
     "14 1 27 1 12\n"
     "16 0 0 14 0\n"
     "18 0 0 10 16\n"
     "20 1 3 0 18\n"
     "22 0 0 20 0\n"
     "24 1 19 0 22\n"
     "2\n"
     "f 3 6 0 0\n"
     "main 3 24 0 0\n"},
    {"numbers out of range",
     "(def main () () (do (sys 1 -1) (sys 1 16777216) (sys 1 16777215) (sys 1 -0) (sys 1 -)))\n",
     0,
     "<stdin>:1:28: warning: -1 is outside 0 to 16777215: it is kept as its low 24 bits, "
     "16777215\n"
     "    1 | (def main () () (do (sys 1 -1) (sys 1 16777216) (sys 1 16777215) (sys 1 -0) (sys "
     "1 -)))\n"
     "      |                            ^~\n"
     "      = fix: compute it instead: (- 0 1)\n"
     "<stdin>:1:39: warning: 16777216 is outside 0 to 16777215: it is kept as its low 24 bits, "
     "0\n"
     "    1 | (def main () () (do (sys 1 -1) (sys 1 16777216) (sys 1 16777215) (sys 1 -0) (sys "
     "1 -)))\n"
     "      |                                       ^~~~~~~~\n"
     "<stdin>:1:84: warning: - alone is read as the number 0\n"
     "    1 | (def main () () (do (sys 1 -1) (sys 1 16777216) (sys 1 16777215) (sys 1 -0) (sys "
     "1 -)))\n"
     "      |                                                                                   "
     " ^\n"
     "      = fix: write 0 for the number, or (- a b) to subtract\n",
     "main\n"
     "(fun.0.0 (do (sys.1 lit.16777215 )(sys.1 lit.0 )(sys.1 lit.16777215 )(sys.1 lit.0 )(sys.1 "
     "lit.0 )))\n",
     "36 38\n"
     "2 1 16 16777215 0\n"
     "4 1 20 1 2\n"
     "6 1 16 0 0\n"
     "8 1 20 1 6\n"
     "10 1 16 16777215 0\n"
     "12 1 20 1 10\n"
     "14 1 16 0 0\n"
     "16 1 20 1 14\n"
     "18 1 16 0 0\n"
     "20 1 20 1 18\n"
     "22 0 0 20 0\n"
     "24 0 0 16 22\n"
     "26 0 0 12 24\n"
     "28 0 0 8 26\n"
     "30 0 0 4 28\n"
     "32 1 3 0 30\n"
     "34 0 0 32 0\n"
     "36 1 19 0 34\n"
     "1\n"
     "main 3 36 0 0\n"},
    {"trap numbers",
     "(def main () () (do (sys x 1) (sys 99999999999 1) (sys 2 65)))\n",
     0,
     "<stdin>:1:26: warning: sys takes a trap number, and 'x' is none: it is read as 0\n"
     "    1 | (def main () () (do (sys x 1) (sys 99999999999 1) (sys 2 65)))\n"
     "      |                          ^\n"
     "      = fix: write (sys 1 e) to print a number, or (sys 2 e) to print a character\n"
     "<stdin>:1:36: warning: 99999999999 is outside 0 to 16777215: it is kept as its low 24 "
     "bits, 7792639\n"
     "    1 | (def main () () (do (sys x 1) (sys 99999999999 1) (sys 2 65)))\n"
     "      |                                    ^~~~~~~~~~~\n",
     "main\n"
     "(fun.0.0 (do (sys.0 lit.1 )(sys.7792639 lit.1 )(sys.2 lit.65 )))\n",
     "24 26\n"
     "2 1 16 1 0\n"
     "4 1 20 0 2\n"
     "6 1 16 1 0\n"
     "8 1 20 7792639 6\n"
     "10 1 16 65 0\n"
     "12 1 20 2 10\n"
     "14 0 0 12 0\n"
     "16 0 0 8 14\n"
     "18 0 0 4 16\n"
     "20 1 3 0 18\n"
     "22 0 0 20 0\n"
     "24 1 19 0 22\n"
     "1\n"
     "main 3 24 0 0\n"},
    {"numbers at the ends of the range, with zeros in front",
     "(def main () () (do 0016777215 0016777216 000000001 4294967297 123456789 -00 99999999))\n",
     0,
     "<stdin>:1:32: warning: 0016777216 is outside 0 to 16777215: it is kept as its low 24 bits, "
     "0\n"
     "    1 | (def main () () (do 0016777215 0016777216 000000001 4294967297 123456789 -00 "
     "99999999))\n"
     "      |                                ^~~~~~~~~~\n"
     "<stdin>:1:53: warning: 4294967297 is outside 0 to 16777215: it is kept as its low 24 bits, "
     "1\n"
     "    1 | (def main () () (do 0016777215 0016777216 000000001 4294967297 123456789 -00 "
     "99999999))\n"
     "      |                                                     ^~~~~~~~~~\n"
     "<stdin>:1:64: warning: 123456789 is outside 0 to 16777215: it is kept as its low 24 bits, "
     "6016277\n"
     "    1 | (def main () () (do 0016777215 0016777216 000000001 4294967297 123456789 -00 "
     "99999999))\n"
     "      |                                                                ^~~~~~~~~\n"
     "<stdin>:1:78: warning: 99999999 is outside 0 to 16777215: it is kept as its low 24 bits, "
     "16113919\n"
     "    1 | (def main () () (do 0016777215 0016777216 000000001 4294967297 123456789 -00 "
     "99999999))\n"
     "      |                                                                              "
     "^~~~~~~~\n",
     "main\n"
     "(fun.0.0 (do lit.16777215 lit.0 lit.1 lit.1 lit.6016277 lit.0 lit.16113919 ))\n",
     "20 22\n"
     "2 1 16 16113919 0\n"
     "4 1 16 0 2\n"
     "6 1 16 6016277 4\n"
     "8 1 16 1 6\n"
     "10 1 16 1 8\n"
     "12 1 16 0 10\n"
     "14 1 16 16777215 12\n"
     "16 1 3 0 14\n"
     "18 0 0 16 0\n"
     "20 1 19 0 18\n"
     "1\n"
     "main 3 20 0 0\n"},
    {"number at the head",
     "(def main () () (5 1))\n",
     0,
     "<stdin>:1:18: warning: a form cannot begin with a number: the form is left out\n"
     "    1 | (def main () () (5 1))\n"
     "      |                  ^\n",
     "main\n"
     "(fun.0.0 (lit.1 ))\n",
     "8 10\n"
     "2 1 16 1 0\n"
     "4 0 0 0 2\n"
     "6 0 0 4 0\n"
     "8 1 19 0 6\n"
     "1\n"
     "main 3 8 0 0\n"},
    {"bracket taken for a name",
     "(def main () () (do () 1)))\n",
     0,
     "<stdin>:1:22: warning: ')' is taken for a name here, so the brackets pair differently "
     "from how they are written\n"
     "    1 | (def main () () (do () 1)))\n"
     "      |                      ^\n",
     "main\n"
     "(fun.0.0 (do (lit.1 )))\n",
     "12 14\n"
     "2 1 16 1 0\n"
     "4 0 0 0 2\n"
     "6 0 0 4 0\n"
     "8 1 3 0 6\n"
     "10 0 0 8 0\n"
     "12 1 19 0 10\n"
     "1\n"
     "main 3 12 0 0\n"},
    {"local of another function",
     "(def f (n) (t) n)\n"
     "(def main () (a) (do (sys 1 n) (sys 1 t) (set t 1)))\n",
     0,
     "<stdin>:2:29: warning: n is a variable of f (line 1), not of main: here it stands for "
     "main's parameter or local number 1\n"
     "    2 | (def main () (a) (do (sys 1 n) (sys 1 t) (set t 1)))\n"
     "      |                             ^\n"
     "      = fix: add n to the parameters or locals of main\n"
     "<stdin>:1:9: note: n is declared here, as a variable of f\n"
     "    1 | (def f (n) (t) n)\n"
     "      |         ^\n"
     "<stdin>:2:39: warning: t is a variable of f (line 1), not of main: here it stands for "
     "none of main's parameters and locals\n"
     "    2 | (def main () (a) (do (sys 1 n) (sys 1 t) (set t 1)))\n"
     "      |                                       ^\n"
     "      = fix: add t to the parameters or locals of main\n"
     "<stdin>:1:13: note: t is declared here, as a variable of f\n"
     "    1 | (def f (n) (t) n)\n"
     "      |             ^\n"
     "<stdin>:2:47: warning: t is a variable of f (line 1), not of main: here it stands for "
     "none of main's parameters and locals\n"
     "    2 | (def main () (a) (do (sys 1 n) (sys 1 t) (set t 1)))\n"
     "      |                                               ^\n"
     "      = fix: add t to the parameters or locals of main\n"
     "<stdin>:1:13: note: t is declared here, as a variable of f\n"
     "    1 | (def f (n) (t) n)\n"
     "      |             ^\n",
     "f\n"
     "(fun.1.2 (get.1 ))\n"
     "main\n"
     "(fun.0.1 (do (sys.1 get.1 )(sys.1 get.2 )(put.2 lit.1 )))\n",
     "30 32\n"
     "2 1 14 2 0\n"
     "4 0 0 2 0\n"
     "6 1 19 258 4\n"
     "8 1 14 1 0\n"
     "10 1 20 1 8\n"
     "12 1 14 0 0\n"
     "14 1 20 1 12\n"
     "16 1 16 1 0\n"
     "18 1 15 0 16\n"
     "20 0 0 18 0\n"
     "22 0 0 14 20\n"
     "24 0 0 10 22\n"
     "26 1 3 0 24\n"
     "28 0 0 26 0\n"
     "30 1 19 1 28\n"
     "2\n"
     "f 3 6 1 2\n"
     "main 3 30 0 1\n"},
    {"parameter takes over a global",
     "(let g)\n"
     "(def main () (g) (set g 1))\n",
     0,
     "<stdin>:2:15: warning: g is a global variable (line 1): as a local of main it is a "
     "variable from here on, and a.obj no longer lists the global\n"
     "    2 | (def main () (g) (set g 1))\n"
     "      |               ^\n"
     "      = fix: give the local another name\n"
     "<stdin>:1:6: note: g is declared here\n"
     "    1 | (let g)\n"
     "      |      ^\n",
     "g\n"
     "main\n"
     "(fun.0.1 (put.1 lit.1 ))\n",
     "8 10\n"
     "2 1 16 1 0\n"
     "4 1 15 1 2\n"
     "6 0 0 4 0\n"
     "8 1 19 1 6\n"
     "1\n"
     "main 3 8 0 1\n"},
    {"parameter takes over a function",
     "(def g () () 1)\n"
     "(def main (g) () g)\n",
     0,
     "<stdin>:2:12: warning: g is a function (line 1): as a parameter of main it is a variable "
     "from here on, and a.obj no longer lists the function\n"
     "    2 | (def main (g) () g)\n"
     "      |            ^\n"
     "      = fix: give the parameter another name\n"
     "<stdin>:1:6: note: g is defined here\n"
     "    1 | (def g () () 1)\n"
     "      |      ^\n",
     "g\n"
     "(fun.0.0 (lit.1 ))\n"
     "main\n"
     "(fun.1.1 (get.1 ))\n",
     "12 14\n"
     "2 1 16 1 0\n"
     "4 0 0 2 0\n"
     "6 1 19 0 4\n"
     "8 1 14 1 0\n"
     "10 0 0 8 0\n"
     "12 1 19 257 10\n"
     "1\n"
     "main 3 12 1 1\n"},
    {"parameter takes over a keyword",
     "(def main (if) () if)\n",
     0,
     "<stdin>:1:12: warning: if is a keyword: as a parameter of main it is a variable from here "
     "on, and no longer a keyword\n"
     "    1 | (def main (if) () if)\n"
     "      |            ^~\n"
     "      = fix: give the parameter another name\n",
     "main\n"
     "(fun.1.1 (get.1 ))\n",
     "6 8\n"
     "2 1 14 1 0\n"
     "4 0 0 2 0\n"
     "6 1 19 257 4\n"
     "1\n"
     "main 3 6 1 1\n"},
    {"parameter declared twice",
     "(def f (a a) () a)\n"
     "(def main () () (f 1 2))\n",
     0,
     "<stdin>:1:11: warning: a is declared twice in f: the name means the later one\n"
     "    1 | (def f (a a) () a)\n"
     "      |           ^\n"
     "      = fix: give the parameter another name\n"
     "<stdin>:1:9: note: a is declared here first\n"
     "    1 | (def f (a a) () a)\n"
     "      |         ^\n",
     "f\n"
     "(fun.2.2 (get.2 ))\n"
     "main\n"
     "(fun.0.0 (call.K+0 lit.1 lit.2 ))\n",
     "16 18\n"
     "2 1 14 1 0\n"
     "4 0 0 2 0\n"
     "6 1 19 514 4\n"
     "8 1 16 2 0\n"
     "10 1 16 1 8\n"
     "12 1 13 6 10\n"
     "14 0 0 12 0\n"
     "16 1 19 0 14\n"
     "2\n"
     "f 3 6 2 2\n"
     "main 3 16 0 0\n"},
    {"definition takes over a keyword",
     "(def if () () 1)\n"
     "(def main () () 0)\n",
     0,
     "<stdin>:1:6: warning: if is a keyword: this definition makes it a function from here on, "
     "which a.obj does not list\n"
     "    1 | (def if () () 1)\n"
     "      |      ^~\n"
     "      = fix: give the function another name\n",
     "if\n"
     "(fun.0.0 (lit.1 ))\n"
     "main\n"
     "(fun.0.0 (lit.0 ))\n",
     "12 14\n"
     "2 1 16 1 0\n"
     "4 0 0 2 0\n"
     "6 1 19 0 4\n"
     "8 1 16 0 0\n"
     "10 0 0 8 0\n"
     "12 1 19 0 10\n"
     "1\n"
     "main 3 12 0 0\n"},
    {"definition takes over a global",
     "(let f)\n"
     "(def f () () 1)\n"
     "(def main () () (f))\n",
     0,
     "<stdin>:2:6: warning: f is a global variable (line 1): this definition makes it a "
     "function, and a.obj no longer lists the global\n"
     "    2 | (def f () () 1)\n"
     "      |      ^\n"
     "      = fix: give the function or the global another name\n"
     "<stdin>:1:6: note: f is declared a global variable here\n"
     "    1 | (let f)\n"
     "      |      ^\n",
     "f\n"
     "f\n"
     "(fun.0.0 (lit.1 ))\n"
     "main\n"
     "(fun.0.0 (call.K+0 ))\n",
     "12 14\n"
     "2 1 16 1 0\n"
     "4 0 0 2 0\n"
     "6 1 19 0 4\n"
     "8 1 13 6 0\n"
     "10 0 0 8 0\n"
     "12 1 19 0 10\n"
     "2\n"
     "f 3 6 0 0\n"
     "main 3 12 0 0\n"},
    {"definition closed by another token",
     "(def f (x) () x y\n"
     "(def main () () (f 1))\n",
     0,
     "<stdin>:1:17: warning: the definition of f is closed by 'y' instead of ')': that token is "
     "taken as its end\n"
     "    1 | (def f (x) () x y\n"
     "      |                 ^\n"
     "      = fix: close the definition with ')' right after its body; several expressions go "
     "in one (do ...)\n"
     "<stdin>:1:1: note: the definition of f begins here\n"
     "    1 | (def f (x) () x y\n"
     "      | ^~~~~~~~~~~~~~~~~\n",
     "f\n"
     "(fun.1.1 (get.1 ))\n"
     "main\n"
     "(fun.0.0 (call.K+0 lit.1 ))\n",
     "14 16\n"
     "2 1 14 1 0\n"
     "4 0 0 2 0\n"
     "6 1 19 257 4\n"
     "8 1 16 1 0\n"
     "10 1 13 6 8\n"
     "12 0 0 10 0\n"
     "14 1 19 0 12\n"
     "2\n"
     "f 3 6 1 1\n"
     "main 3 14 0 0\n"},
    {"carriage returns",
     "(def main () ()\r\n"
     "  (sys 1 2))\r\n",
     1,
     "<stdin>:1:16: warning: the source has carriage returns: its lines end in CR LF, and each "
     "carriage return is read as part of a token\n"
     "    1 | (def main () ()\n"
     "      |                ^\n"
     "      = fix: save the source with LF line ends\n"
     "<stdin>:1:16: warning: \\r is not declared: it is left out\n"
     "    1 | (def main () ()\n"
     "      |                ^\n"
     "      = fix: declare it before its first use: (let \\r) for a global, or add \\r to the "
     "locals list of main\n"
     "<stdin>:2:3: warning: the definition of main is closed by '(' instead of ')': that token "
     "is taken as its end\n"
     "    2 |   (sys 1 2))\n"
     "      |   ^\n"
     "      = fix: close the definition with ')' right after its body; several expressions go "
     "in one (do ...)\n"
     "<stdin>:1:1: note: the definition of main begins here\n"
     "    1 | (def main () ()\n"
     "      | ^~~~~~~~~~~~~~~\n"
     "<stdin>:2:4: error: expect (: a top-level form begins with '(', not with 'sys'\n"
     "    2 |   (sys 1 2))\n"
     "      |    ^~~\n"
     "      = fix: a definition has one body: wrap its expressions in (do ...)\n"
     "<stdin>:1:1: note: the definition of main that begins here took '(' on line 2 for its "
     "closing ')'\n"
     "    1 | (def main () ()\n"
     "      | ^~~~~~~~~~~~~~~\n"
     "<stdin>:2:3: note: a second expression of its body begins here\n"
     "    2 |   (sys 1 2))\n"
     "      |   ^\n",
     "main\n"
     "(fun.0.0 )\n"
     "error: expect ( at line 2\n",
     nullptr},
    {"carriage return in a name",
     "(let g\rh)\n"
     "(def main () () 0)\n",
     1,
     "<stdin>:1:7: warning: a carriage return is no blank: it is read as part of a token\n"
     "    1 | (let g<0d>h)\n"
     "      |       ^~~~\n"
     "      = fix: put a blank in its place\n"
     "<stdin>:1:6: error: bad name: g\\rh holds a carriage return, which a.obj cannot carry in "
     "a name\n"
     "    1 | (let g<0d>h)\n"
     "      |      ^~~~~~\n",
     "error: bad name at line 1\n",
     nullptr},
    {"byte 127 ends the source",
     "(def main () () 0)\n"
     "\177 (let x)\n",
     0,
     "<stdin>:2:1: warning: a byte 127 here ends the source: the rest of it is not read\n"
     "    2 | <7f> (let x)\n"
     "      | ^~~~\n"
     "      = fix: remove the byte 127\n",
     "main\n"
     "(fun.0.0 (lit.0 ))\n",
     "6 8\n"
     "2 1 16 0 0\n"
     "4 0 0 2 0\n"
     "6 1 19 0 4\n"
     "1\n"
     "main 3 6 0 0\n"},
    {"NUL byte in a token",
     "(def main () () (sys 1 ab\000cd))\n"s,
     0,
     "<stdin>:1:24: warning: ab is not declared: it is left out\n"
     "    1 | (def main () () (sys 1 ab<00>cd))\n"
     "      |                        ^~\n"
     "      = fix: declare it before its first use: (let ab) for a global, or add ab to the "
     "locals list of main\n"
     "<stdin>:1:26: warning: a NUL byte here begins a token that reads as empty: the characters "
     "after it, up to the next blank or bracket, are lost\n"
     "    1 | (def main () () (sys 1 ab<00>cd))\n"
     "      |                          ^~~~~~\n"
     "      = fix: remove the NUL byte\n"
     "<stdin>:1:17: warning: sys takes 1 operand after its trap number, this form has 2: the "
     "extra one is left out\n"
     "    1 | (def main () () (sys 1 ab<00>cd))\n"
     "      |                 ^~~~~~~~~~~~~~~~\n"
     "      = fix: write it as (sys 1 e) to print a number, or (sys 2 e) to print a character\n",
     "main\n"
     "(fun.0.0 (sys.1 lit.0 ))\n",
     "10 12\n"
     "2 1 16 0 0\n"
     "4 0 0 0 2\n"
     "6 1 20 1 4\n"
     "8 0 0 6 0\n"
     "10 1 19 0 8\n"
     "1\n"
     "main 3 10 0 0\n"},
    {"source ends in a name list",
     "(def main (a b\n",
     1,
     "<stdin>:1:11: error: unexpected end of input: the name list that begins here is never "
     "closed\n"
     "    1 | (def main (a b\n"
     "      |           ^~~~\n"
     "      = fix: close it with ')' where it ends\n"
     "<stdin>:1:1: note: the definition of main that begins here is still open too\n"
     "    1 | (def main (a b\n"
     "      | ^~~~~~~~~~~~~~\n"
     "<stdin>:1:15: note: the source ends here, with 2 brackets still open\n"
     "    1 | (def main (a b\n"
     "      |               ^\n",
     "error: unexpected end of input at line 2\n",
     nullptr},
    {"source ends in a definition",
     "(def main () () 0\n",
     1,
     "<stdin>:1:1: error: unexpected end of input: the definition of main that begins here is "
     "never closed\n"
     "    1 | (def main () () 0\n"
     "      | ^~~~~~~~~~~~~~~~~\n"
     "      = fix: close it with ')' where it ends\n"
     "<stdin>:1:18: note: the source ends here\n"
     "    1 | (def main () () 0\n"
     "      |                  ^\n",
     "error: unexpected end of input at line 2\n",
     nullptr},
    {"source ends in a let",
     "(let a\n"
     " b",
     1,
     "<stdin>:1:1: error: unexpected end of input: the let that begins here is never closed\n"
     "    1 | (let a\n"
     "      | ^~~~~~\n"
     "      = fix: close it with ')' where it ends\n"
     "<stdin>:2:3: note: the source ends here\n"
     "    2 |  b\n"
     "      |   ^\n",
     "a\n"
     "b\177\n"
     "error: unexpected end of input at line 2\n",
     nullptr},
    {"source ends after an open bracket",
     "(def main () () 0)\n"
     "(",
     1,
     "<stdin>:2:1: error: unexpected end of input: the form that begins here is never closed\n"
     "    2 | (\n"
     "      | ^\n"
     "      = fix: close it with ')' where it ends\n"
     "<stdin>:2:2: note: the source ends here\n"
     "    2 | (\n"
     "      |  ^\n",
     "main\n"
     "(fun.0.0 (lit.0 ))\n"
     "error: unexpected end of input at line 2\n",
     nullptr},
    {"unknown keyword",
     "(foo)\n",
     1,
     "<stdin>:1:2: error: unknown keyword: a top-level form is (def NAME PARAMETERS LOCALS "
     "BODY) or (let NAME ...), not (foo ...)\n"
     "    1 | (foo)\n"
     "      |  ^~~\n",
     "error: unknown keyword at line 1\n",
     nullptr},
    {"redefined global",
     "(let a b)\n"
     "(let b)\n",
     1,
     "<stdin>:2:6: error: redefine global var: b is a global variable already\n"
     "    2 | (let b)\n"
     "      |      ^\n"
     "      = fix: give the global another name\n"
     "<stdin>:1:8: note: b is declared a global variable here\n"
     "    1 | (let a b)\n"
     "      |        ^\n",
     "a\n"
     "b\n"
     "error: redefine global var at line 2\n",
     nullptr},
    {"global named like a function",
     "(def f () () 0)\n"
     "(let f)\n",
     1,
     "<stdin>:2:6: error: redefine global var: f is a function\n"
     "    2 | (let f)\n"
     "      |      ^\n"
     "      = fix: give the global another name\n"
     "<stdin>:1:6: note: f is defined here as a function\n"
     "    1 | (def f () () 0)\n"
     "      |      ^\n",
     "f\n"
     "(fun.0.0 (lit.0 ))\n"
     "error: redefine global var at line 2\n",
     nullptr},
    {"global named like a local",
     "(def f (y) () y)\n"
     "(let y)\n",
     1,
     "<stdin>:2:6: error: redefine global var: y is a parameter or local\n"
     "    2 | (let y)\n"
     "      |      ^\n"
     "      = fix: give the global another name\n"
     "<stdin>:1:9: note: y is declared here as a variable of f\n"
     "    1 | (def f (y) () y)\n"
     "      |         ^\n",
     "f\n"
     "(fun.1.1 (get.1 ))\n"
     "error: redefine global var at line 2\n",
     nullptr},
    {"global named like a keyword",
     "(let while)\n",
     1,
     "<stdin>:1:6: error: redefine global var: while is a keyword\n"
     "    1 | (let while)\n"
     "      |      ^~~~~\n"
     "      = fix: give the global another name\n",
     "error: redefine global var at line 1\n",
     nullptr},
    {"let in an expression",
     "(def main () ()\n"
     " (let x))\n",
     1,
     "<stdin>:2:3: error: unknow op: let declares global variables, and only at the top level: "
     "(let NAME ...)\n"
     "    2 |  (let x))\n"
     "      |   ^~~\n",
     "error: unknow op at line 2\n",
     nullptr},
    {"bad name",
     "(def main () () 0)\n"
     "(let a\rb)\n",
     1,
     "<stdin>:2:7: warning: a carriage return is no blank: it is read as part of a token\n"
     "    2 | (let a<0d>b)\n"
     "      |       ^~~~\n"
     "      = fix: put a blank in its place\n"
     "<stdin>:2:6: error: bad name: a\\rb holds a carriage return, which a.obj cannot carry in "
     "a name\n"
     "    2 | (let a<0d>b)\n"
     "      |      ^~~~~~\n",
     "main\n"
     "(fun.0.0 (lit.0 ))\n"
     "error: bad name at line 2\n",
     nullptr},
    {"empty name",
     "(let \000x)\n"s,
     1,
     "<stdin>:1:6: warning: a NUL byte here begins a token that reads as empty: the characters "
     "after it, up to the next blank or bracket, are lost\n"
     "    1 | (let <00>x)\n"
     "      |      ^~~~~\n"
     "      = fix: remove the NUL byte\n"
     "<stdin>:1:6: error: bad name: a NUL byte begins the name\n"
     "    1 | (let <00>x)\n"
     "      |      ^~~~~\n",
     "error: bad name at line 1\n",
     nullptr},
    {"token too long",
     "(def main () ()\n"
     "  " + tooLong() + ")\n",
     1,
     "<stdin>:2:3: error: token too long: a name or a number has at most " +
         std::to_string(pelk::SOURCE_NAME_LENGTH) + " characters, and this one has " +
         std::to_string(pelk::SOURCE_NAME_LENGTH + 1) + "\n"
         "    2 |   " + tooLong() + ")\n"
         "      |   ^" + std::string(pelk::SOURCE_NAME_LENGTH, '~') + "\n",
     "error: token too long at line 2\n",
     nullptr},
    {"columns after tabs",
     "(def main () ()\n"
     "\t(sys 1\tcount))\n",
     0,
     "<stdin>:2:9: warning: count is not declared: it is left out\n"
     "    2 |         (sys 1  count))\n"
     "      |                 ^~~~~\n"
     "      = fix: declare it before its first use: (let count) for a global, or add count to "
     "the locals list of main\n",
     "main\n"
     "(fun.0.0 (sys.1 ))\n",
     "8 10\n"
     "2 0 0 0 0\n"
     "4 1 20 1 2\n"
     "6 0 0 4 0\n"
     "8 1 19 0 6\n"
     "1\n"
     "main 3 8 0 0\n"},
    {"columns at the first and the last of a line",
     "x\n",
     1,
     "<stdin>:1:1: error: expect (: a top-level form begins with '(', not with 'x'\n"
     "    1 | x\n"
     "      | ^\n",
     "error: expect ( at line 1\n",
     nullptr},
    {"a token at the end of its line",
     "(def main () () (do 1 q\n"
     "  ))\n",
     0,
     "<stdin>:1:23: warning: q is not declared: it is left out\n"
     "    1 | (def main () () (do 1 q\n"
     "      |                       ^\n"
     "      = fix: declare it before its first use: (let q) for a global, or add q to the "
     "locals list of main\n",
     "main\n"
     "(fun.0.0 (do lit.1 ))\n",
     "10 12\n"
     "2 0 0 0 0\n"
     "4 1 16 1 2\n"
     "6 1 3 0 4\n"
     "8 0 0 6 0\n"
     "10 1 19 0 8\n"
     "1\n"
     "main 3 10 0 0\n"},
    {"a token at the end of the source",
     "(def main () () q",
     1,
     "<stdin>:1:17: warning: q\\x7f is not declared: it is left out\n"
     "    1 | (def main () () q\n"
     "      |                 ^\n"
     "      = fix: declare it before its first use: (let q\\x7f) for a global, or add q\\x7f to "
     "the locals list of main\n"
     "<stdin>:1:1: error: unexpected end of input: the definition of main that begins here is "
     "never closed\n"
     "    1 | (def main () () q\n"
     "      | ^~~~~~~~~~~~~~~~~\n"
     "      = fix: close it with ')' where it ends\n"
     "<stdin>:1:18: note: the source ends here\n"
     "    1 | (def main () () q\n"
     "      |                  ^\n",
     "error: unexpected end of input at line 1\n",
     nullptr},
    {"CR LF lines",
     "(def main () () (do\r\n"
     " (sys 1 2)))\r\n",
     1,
     "<stdin>:1:20: warning: the source has carriage returns: its lines end in CR LF, and each "
     "carriage return is read as part of a token\n"
     "    1 | (def main () () (do\n"
     "      |                    ^\n"
     "      = fix: save the source with LF line ends\n"
     "<stdin>:1:18: warning: do\\r is neither a form nor a declared function (did you mean "
     "do?): the form is left out\n"
     "    1 | (def main () () (do\n"
     "      |                  ^~\n"
     "      = fix: replace it with do\n"
     "<stdin>:2:13: error: expect (: a top-level form begins with '(', not with '\\r'\n"
     "    2 |  (sys 1 2)))\n"
     "      |             ^\n",
     "main\n"
     "(fun.0.0 ((sys.1 lit.2 )))\n"
     "error: expect ( at line 2\n",
     nullptr},
    {"the end of the source after blank lines",
     "(let a\n"
     " b\n"
     "\n"
     "\n",
     1,
     "<stdin>:1:1: error: unexpected end of input: the let that begins here is never closed\n"
     "    1 | (let a\n"
     "      | ^~~~~~\n"
     "      = fix: close it with ')' where it ends\n"
     "<stdin>:2:3: note: the source ends here\n"
     "    2 |  b\n"
     "      |   ^\n",
     "a\n"
     "b\n"
     "error: unexpected end of input at line 5\n",
     nullptr},
    {"finder: a missing bracket before a line less indented",
     "(def add (a b) () (+ a b))\n"
     "(def main () ()\n"
     "  (sys 1 (add 1 2)\n"
     ")\n",
     1,
     "<stdin>:2:1: error: unexpected end of input: the definition of main that begins here is "
     "never closed\n"
     "    2 | (def main () ()\n"
     "      | ^~~~~~~~~~~~~~~\n"
     "      = fix: add ')' at the end of line 3\n"
     "<stdin>:3:3: note: this form most likely lacks its ')' at the end of line 3: line 4 "
     "begins no further right than the form\n"
     "    3 |   (sys 1 (add 1 2)\n"
     "      |   ^~~~~~~~~~~~~~~~\n"
     "<stdin>:4:2: note: the source ends here\n"
     "    4 | )\n"
     "      |  ^\n",
     "add\n"
     "(fun.2.2 (+ get.1 get.2 ))\n"
     "error: unexpected end of input at line 5\n",
     nullptr},
    {"finder: a missing bracket inside a do",
     "(def f (x) () x)\n"
     "(def main () ()\n"
     "  (do (sys 1 1)\n"
     "      (sys 1 (f 2)\n"
     "      (sys 1 3)))\n",
     1,
     "<stdin>:4:7: warning: sys takes 1 operand after its trap number, this form has 2: the "
     "extra one is left out\n"
     "    4 |       (sys 1 (f 2)\n"
     "      |       ^~~~~~~~~~~~\n"
     "      = fix: write it as (sys 1 e) to print a number, or (sys 2 e) to print a character\n"
     "<stdin>:2:1: error: unexpected end of input: the definition of main that begins here is "
     "never closed\n"
     "    2 | (def main () ()\n"
     "      | ^~~~~~~~~~~~~~~\n"
     "      = fix: add ')' at the end of line 4\n"
     "<stdin>:4:7: note: this form most likely lacks its ')' at the end of line 4: line 5 "
     "begins no further right than the form\n"
     "    4 |       (sys 1 (f 2)\n"
     "      |       ^~~~~~~~~~~~\n"
     "<stdin>:5:18: note: the source ends here\n"
     "    5 |       (sys 1 3)))\n"
     "      |                  ^\n",
     "f\n"
     "(fun.1.1 (get.1 ))\n"
     "error: unexpected end of input at line 6\n",
     nullptr},
    {"finder: a missing bracket at the end of the file",
     "(def main () ()\n"
     "  (do (sys 1 1)\n"
     "      (sys 1 2)",
     1,
     "<stdin>:2:3: error: unexpected end of input: the form that begins here is never closed\n"
     "    2 |   (do (sys 1 1)\n"
     "      |   ^~~~~~~~~~~~~\n"
     "      = fix: close it with ')' where it ends\n"
     "<stdin>:1:1: note: the definition of main that begins here is still open too\n"
     "    1 | (def main () ()\n"
     "      | ^~~~~~~~~~~~~~~\n"
     "<stdin>:3:16: note: the source ends here, with 2 brackets still open\n"
     "    3 |       (sys 1 2)\n"
     "      |                ^\n",
     "error: unexpected end of input at line 3\n",
     nullptr},
    {"finder: a definition that lacks its bracket before the next one",
     "(def f (x) ()\n"
     "  (+ x 1)\n"
     "(def main () () (f 1))\n",
     1,
     "<stdin>:3:1: warning: the definition of f is closed by '(' instead of ')': that token is "
     "taken as its end\n"
     "    3 | (def main () () (f 1))\n"
     "      | ^\n"
     "      = fix: close the definition with ')' right after its body; several expressions go "
     "in one (do ...)\n"
     "<stdin>:1:1: note: the definition of f begins here\n"
     "    1 | (def f (x) ()\n"
     "      | ^~~~~~~~~~~~~\n"
     "<stdin>:3:2: error: expect (: a top-level form begins with '(', not with 'def'\n"
     "    3 | (def main () () (f 1))\n"
     "      |  ^~~\n"
     "      = fix: add ')' at the end of line 2\n"
     "<stdin>:1:1: note: the definition of f that begins here took '(' on line 3 for its "
     "closing ')': it most likely lacks its ')' at the end of line 2, as line 3 begins no "
     "further right than it\n"
     "    1 | (def f (x) ()\n"
     "      | ^~~~~~~~~~~~~\n",
     "f\n"
     "(fun.1.1 (+ get.1 lit.1 ))\n"
     "error: expect ( at line 3\n",
     nullptr},
    {"finder: an extra bracket inside a definition",
     "(def main () ()\n"
     "  (do (sys 1 1))\n"
     "      (sys 1 2)))\n",
     1,
     "<stdin>:3:7: warning: the definition of main is closed by '(' instead of ')': that token "
     "is taken as its end\n"
     "    3 |       (sys 1 2)))\n"
     "      |       ^\n"
     "      = fix: close the definition with ')' right after its body; several expressions go "
     "in one (do ...)\n"
     "<stdin>:1:1: note: the definition of main begins here\n"
     "    1 | (def main () ()\n"
     "      | ^~~~~~~~~~~~~~~\n"
     "<stdin>:3:8: error: expect (: a top-level form begins with '(', not with 'sys'\n"
     "    3 |       (sys 1 2)))\n"
     "      |        ^~~\n"
     "      = fix: remove the ')' at line 2, column 16\n"
     "<stdin>:1:1: note: the definition of main that begins here took '(' on line 3 for its "
     "closing ')'\n"
     "    1 | (def main () ()\n"
     "      | ^~~~~~~~~~~~~~~\n"
     "<stdin>:2:16: note: this ')' most likely closes its form too early: the next line is "
     "indented further than that form\n"
     "    2 |   (do (sys 1 1))\n"
     "      |                ^\n",
     "main\n"
     "(fun.0.0 (do (sys.1 lit.1 )))\n"
     "error: expect ( at line 3\n",
     nullptr},
    {"finder: an extra bracket after a definition",
     "(def main () () 0))\n",
     1,
     "<stdin>:1:19: error: expect (: a top-level form begins with '(', not with ')'\n"
     "    1 | (def main () () 0))\n"
     "      |                   ^\n"
     "      = fix: remove this ')'\n",
     "main\n"
     "(fun.0.0 (lit.0 ))\n"
     "error: expect ( at line 1\n",
     nullptr},
    {"finder: a bracket closed on its own line is no culprit",
     "(def main () ()\n"
     "  (do\n"
     "    (sys 1 1)\n"
     "  )\n",
     1,
     "<stdin>:1:1: error: unexpected end of input: the definition of main that begins here is "
     "never closed\n"
     "    1 | (def main () ()\n"
     "      | ^~~~~~~~~~~~~~~\n"
     "      = fix: close it with ')' where it ends\n"
     "<stdin>:4:4: note: the source ends here\n"
     "    4 |   )\n"
     "      |    ^\n",
     "error: unexpected end of input at line 5\n",
     nullptr},
    {"finder: columns shown with tabs",
     "(def main () ()\n"
     "\t(sys 1 (+ 1 2)\n"
     "        (sys 1 3))\n",
     1,
     "<stdin>:2:2: warning: sys takes 1 operand after its trap number, this form has 2: the "
     "extra one is left out\n"
     "    2 |         (sys 1 (+ 1 2)\n"
     "      |         ^~~~~~~~~~~~~~\n"
     "      = fix: write it as (sys 1 e) to print a number, or (sys 2 e) to print a character\n"
     "<stdin>:1:1: error: unexpected end of input: the definition of main that begins here is "
     "never closed\n"
     "    1 | (def main () ()\n"
     "      | ^~~~~~~~~~~~~~~\n"
     "      = fix: add ')' at the end of line 2\n"
     "<stdin>:2:2: note: this form most likely lacks its ')' at the end of line 2: line 3 "
     "begins no further right than the form\n"
     "    2 |         (sys 1 (+ 1 2)\n"
     "      |         ^~~~~~~~~~~~~~\n"
     "<stdin>:3:19: note: the source ends here\n"
     "    3 |         (sys 1 3))\n"
     "      |                   ^\n",
     "error: unexpected end of input at line 4\n",
     nullptr},
};

// What standard error holds of a case's messages from its error on: all that -w leaves.
std::string fromTheError(const std::string& err) {
  // Goes from the start of one line to the start of the next. The text has to end in a line feed:
  // without one find gives npos, and npos + 1 is 0, the first line again. An empty text, from a
  // run with nothing to say, skips the loop.
  for (std::size_t at = 0; at < err.size(); at = err.find('\n', at) + 1) {
    // The search below stays within this line. Without that limit an error further down would be
    // found from the first warning's line, and the warnings would be kept.
    const std::size_t end = err.find('\n', at);
    // A message's first line begins with the source's name, while excerpts, marks and fixes begin
    // with a blank, so source text that holds ": error: " is no match. From the first match on the
    // rest is kept whole, with the error's own fix and notes. What stands before it is what -w
    // takes away: in the "carriage returns" case the three warnings and the note between them go,
    // and the text starts at <stdin>:2:4.
    if (err[at] != ' ' && err.substr(at, end - at).find(": error: ") != std::string::npos)
      return err.substr(at);
  }
  // The case has warnings alone, or nothing: with -w its standard error is empty.
  return "";
}

// The same messages with -Werror: each warning an error, and a note that the run fails for them.
std::string asErrors(const Case& c) {
  // Built anew from the lines of c.err, because the table's text is still needed as it is for the
  // other runs of the case.
  std::string err;
  // Decides on the closing note after the loop: a text without a warning is the same with -Werror
  // as without it, and gets no note.
  bool warned = false;
  for (std::size_t at = 0; at < c.err.size();) {
    // The line is taken with its line feed, so that joining the lines gives the text back. With at
    // 0 and the line feed at index 70 the length is 70 + 1 - 0 = 71.
    std::string line = c.err.substr(at, c.err.find('\n', at) + 1 - at);
    // Done before the replacement, as the step has to be the length the line has in c.err: ":
    // error: " is two characters shorter than ": warning: ", and a step taken afterwards would
    // land two bytes before the next line.
    at += line.size();
    // Lines that begin with a blank quote the source or give a fix, and go through unchanged even
    // if the source holds the same words. line[0] can be read because at is still inside the text,
    // so the line has at least its line feed.
    const std::size_t w = line[0] == ' ' ? std::string::npos : line.find(": warning: ");
    if (w != std::string::npos) {
      // 11 is the length of ": warning: " with its colons and blanks. The place, the wording, the
      // fix and the order of the messages stay as they are; the severity alone changes. An error
      // of the case's own does not hold the word and passes untouched.
      line.replace(w, 11, ": error: ");
      warned = true;
    }
    // Notes come through here as they are: -Werror raises a warning to an error, but the note
    // below it stays a note.
    err += line;
  }
  // The note belongs to a run that fails for its warnings alone. Where the status is 1 already, as
  // in "carriage returns", the warnings still turn into errors, but no closing note is expected:
  // the case's own error is what stops the object file there.
  if (warned && c.status == 0)
    err += "pelkc: note: -Werror makes the warnings errors: the object file is not written\n";
  return err;
}

// fromTheError cuts off what stands before the error, so the text changes just when there is a
// warning. A case with an error alone comes back whole, as "unknown keyword" does; one with
// warnings alone comes back empty, as "empty source" does; one with both comes back shorter. This
// rests on the order of the messages: a warning placed after the error would not be noticed.
bool warns(const Case& c) { return c.err != fromTheError(c.err); }

// gtest makes one test of each Case handed over by INSTANTIATE_TEST_SUITE_P and registers them
// under Each/Messages. The prefix keeps them apart from the plain tests called Messages further
// down, which have another fixture class: gtest does not allow two of those in one suite. The
// class needs no state, as each run below gets its own directory.
class Messages : public testing::TestWithParam<Case> {};

// As it is, with -w and with -Werror.
TEST_P(Messages, ThreeWays) {
  // A reference is enough, since gtest keeps the value for as long as the test runs.
  const Case& c = GetParam();
  // One row a run: no options, warnings off, warnings as errors. The first is the case as written.
  // The second changes the text alone, because silencing a message must not alter the status or
  // the object file. The third depends on warns: a case that warns ends with status 1 and without
  // a.obj, whatever its own status, while a case with just an error is expected exactly as in the
  // first row.
  const struct {
    // The rows name the one option they change, and the other members keep their defaults, so an
    // option added later does not touch them.
    pelk::MessageOptions options;
    // Holds its own copy of the text, since fromTheError and asErrors return a new string that
    // nothing else keeps.
    std::string err;
    int status;
    // Whether a.obj exists after the run. The text is not repeated for the rows: where the file is
    // there, it has to be c.object, with -w as without it. True implies that c.object is not null,
    // as both formulas above test for that.
    bool object;
  } runs[] = {
      {{}, c.err, c.status, c.object != nullptr},
      {{.warnings = false}, fromTheError(c.err), c.status, c.object != nullptr},
      {{.warningsAreErrors = true}, asErrors(c), warns(c) ? 1 : c.status,
       c.object != nullptr && !warns(c)},
  };
  // The rows do not build on each other. The checks are EXPECT, not ASSERT, so one that fails does
  // not keep the rest of the row or the next rows from running, and a changed message is shown in
  // its three forms at once.
  for (const auto& run : runs) {
    // A new one for each row, because a.obj is looked up by its bare name: the file that the first
    // run wrote would otherwise still be there after the -Werror run and look as if that run had
    // written it.
    pelktest::TempDir dir;
    // No input name is given, and the messages then call the source <stdin>, as the table expects.
    // Apart from the messages the run has its default options.
    const pelktest::Captured r = pelktest::runCaptured(pelkc::run, c.source, {.messages = run.options});
    // The order of the messages counts as well as their words. With -w a note left behind by a
    // warning that is gone would show up here, and with -Werror a message that kept the word
    // warning, or a closing note that is missing.
    EXPECT_EQ(r.err, run.err);
    EXPECT_EQ(r.out, pelktest::withSymbols(c.out));
    EXPECT_EQ(r.status, run.status);
    // c.object is reached just where run.object is true, and run.object is false for a null
    // pointer, so no string is made from one. Where no file is expected the text compared is the
    // empty one.
    EXPECT_EQ(pelktest::fileText("a.obj"), run.object ? c.object : "");
    // Needed beside the text: an a.obj that exists but is empty would pass the comparison with ""
    // above, while a run that fails has to leave no file at all.
    EXPECT_EQ(std::filesystem::exists("a.obj"), run.object);
  }
}

// The case's words as a test name, "missing closing bracket" as MissingClosingBracket, as many
// whole words as 40 characters hold, to keep the test list readable.
std::string nameOf(const testing::TestParamInfo<Case>& info) {
  // name holds the words accepted so far and word the one being read. Keeping them apart lets a
  // word that goes over the limit be dropped whole instead of being cut.
  std::string name, word;
  // The loop has no condition because the NUL at the end has to go through the body too: being
  // neither a letter nor a digit, it closes the last word as a blank would. The breaks below are
  // the way out.
  for (const char* p = info.param.what;; ++p) {
    // Just letters and digits go into the name, which gtest accepts in a test's name, unlike
    // blanks and punctuation. The cast is needed because isalnum is defined for the values of an
    // unsigned char, and a plain char above 0x7f may be negative.
    if (std::isalnum(static_cast<unsigned char>(*p))) {
      // word is empty at the first character of a word, so that one becomes upper case. The others
      // keep their case: "CR LF lines" gives CRLFLines. A digit at the start stays as it is, so
      // "byte 127 ends the source" gives Byte127EndsTheSource.
      word += word.empty() ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
      continue;
    }
    // Tested before the word is added, so a name has at most 40 characters. "finder: a missing
    // bracket before a line less indented" gives FinderAMissingBracketBeforeALineLess, 36
    // characters; Indented would make it 44. The loop stops there and does not try a shorter word
    // further on, which keeps the name a true beginning of the case's words. Cases that differ
    // after that point alone would end up with the same name.
    if (name.size() + word.size() > 40) break;
    // Two separators in a row, such as the colon and the blank after "finder", add an empty word
    // here, which changes nothing.
    name += word;
    word.clear();
    // This has to come after the last word is added, or the name would lose it, and before the
    // step to the next character, which would leave the string.
    if (!*p) break;
  }
  // Not empty as long as the first word of the case fits in 40 characters; gtest does not accept
  // an empty name.
  return name;
}

// A test's full name is Each/Messages.ThreeWays/ followed by what nameOf gives, so one case can be
// picked with a gtest filter. gtest stops the program when two rows get the same name. The strings
// in cases are built at start-up, and this line has to stay below the table: within one source
// file such objects are initialised in the order of their definitions.
INSTANTIATE_TEST_SUITE_P(Each, Messages, testing::ValuesIn(cases), nameOf);

// The same messages as one JSON list in gcc's shape, and nothing else on standard error.
TEST(Messages, JsonIsOneListOfEveryMessage) {
  // Hides the table of the same name above. The rows go through the shapes a message takes in the
  // list: notes as children, a fix, no location for a message about the whole source, a column
  // after a tab, and a run without messages, which still prints []. A finish is given where the
  // marked text is longer than one character: (f 1 2) runs from column 17 to 17 + 7 - 1 = 23,
  // while the note at the single letter f has a caret alone.
  const struct {
    const char* what;
    // A C string is enough here, as none of these sources holds a NUL byte.
    const char* source;
    // The whole of standard error, one line with its line feed. display-column counts a tab as
    // widened; byte-column and column count it as one. In the row with the tab, the tab fills
    // display columns 1 to 8 and "(sys 1" with the blank after it 9 to 15, so count is at display
    // column 16 but at byte 9. The finish adds the length less one to both: 16 + 4 = 20 and 9 + 4
    // = 13.
    const char* json;
  } cases[] = {
      {"a warning with its fix and a note",
       "(def f (x) () x)\n"
       "(def main () () (f 1 2))\n",
       "[{\"kind\": \"warning\", \"message\": \"f takes 1 argument, this call passes 2: the extra "
       "one goes to a slot f does not have\", \"children\": [{\"kind\": \"note\", \"message\": "
       "\"f is defined here with 1 parameter\", \"children\": [], \"column-origin\": 1, "
       "\"locations\": [{\"caret\": {\"file\": \"<stdin>\", \"line\": 1, \"display-column\": 6, "
       "\"byte-column\": 6, \"column\": 6}}]}], \"column-origin\": 1, \"locations\": [{\"caret\": "
       "{\"file\": \"<stdin>\", \"line\": 2, \"display-column\": 17, \"byte-column\": 17, "
       "\"column\": 17}, \"finish\": {\"file\": \"<stdin>\", \"line\": 2, \"display-column\": 23, "
       "\"byte-column\": 23, \"column\": 23}}], \"fix\": \"pass 1 argument, one for each "
       "parameter of f\"}]\n"},
      {"an error with the form the finder names",
       "(def main () ()\n"
       "  (sys 1 (+ 1 2)\n"
       ")\n",
       "[{\"kind\": \"error\", \"message\": \"unexpected end of input: the definition of main "
       "that begins here is never closed\", \"children\": [{\"kind\": \"note\", \"message\": "
       "\"this form most likely lacks its ')' at the end of line 2: line 3 begins no further "
       "right than the form\", \"children\": [], \"column-origin\": 1, \"locations\": "
       "[{\"caret\": {\"file\": \"<stdin>\", \"line\": 2, \"display-column\": 3, \"byte-column\": "
       "3, \"column\": 3}, \"finish\": {\"file\": \"<stdin>\", \"line\": 2, \"display-column\": "
       "16, \"byte-column\": 16, \"column\": 16}}]}, {\"kind\": \"note\", \"message\": \"the "
       "source ends here\", \"children\": [], \"column-origin\": 1, \"locations\": [{\"caret\": "
       "{\"file\": \"<stdin>\", \"line\": 3, \"display-column\": 2, \"byte-column\": 2, "
       "\"column\": 2}}]}], \"column-origin\": 1, \"locations\": [{\"caret\": {\"file\": "
       "\"<stdin>\", \"line\": 1, \"display-column\": 1, \"byte-column\": 1, \"column\": 1}, "
       "\"finish\": {\"file\": \"<stdin>\", \"line\": 1, \"display-column\": 15, \"byte-column\": "
       "15, \"column\": 15}}], \"fix\": \"add ')' at the end of line 2\"}]\n"},
      {"a warning about the whole source",
       "",
       "[{\"kind\": \"warning\", \"message\": \"the source defines no main: no code is "
       "generated\", \"children\": [], \"column-origin\": 1, \"locations\": [], \"fix\": \"define "
       "main, the function the program starts with: (def main () () BODY)\"}]\n"},
      {"a column after a tab: its display column further right",
       "(def main () ()\n"
       "\t(sys 1 count))\n",
       "[{\"kind\": \"warning\", \"message\": \"count is not declared: it is left out\", "
       "\"children\": [], \"column-origin\": 1, \"locations\": [{\"caret\": {\"file\": "
       "\"<stdin>\", \"line\": 2, \"display-column\": 16, \"byte-column\": 9, \"column\": 9}, "
       "\"finish\": {\"file\": \"<stdin>\", \"line\": 2, \"display-column\": 20, \"byte-column\": "
       "13, \"column\": 13}}], \"fix\": \"declare it before its first use: (let count) for a "
       "global, or add count to the locals list of main\"}]\n"},
      {"no message",
       "(def main () () 0)\n",
       "[]\n"},
  };
  for (const auto& c : cases) {
    // The sources that compile leave an a.obj behind, so these runs get a directory of their own
    // too, although the file is not compared here.
    pelktest::TempDir dir;
    // The format is the one option that differs from the defaults: warnings are on and stay
    // warnings, and the wording, the fixes and the notes are those of the text form, without the
    // excerpts.
    const pelktest::Captured r = pelktest::runCaptured(
        pelkc::run, c.source, {.messages = {.format = pelk::DiagnosticFormat::Json}});
    // Comparing the whole stream shows that the list stands alone: a message in text before or
    // after it, or a second list, would make the row fail.
    EXPECT_EQ(r.err, c.json) << c.what;
  }
}

// Messages name the source as the run does.
TEST(Messages, NameTheInput) {
  pelktest::TempDir dir;
  // inputName takes the place of <stdin> in the messages. The source is still handed over as a
  // string and the test makes no file called prog.pelk, so the name serves for the messages here,
  // not for opening anything.
  const pelktest::Captured r =
      pelktest::runCaptured(pelkc::run, "(def main () ()\n (f))\n", {.inputName = "prog.pelk"});
  // The name stands before the line and the column, and the rest has the same form as for <stdin>.
  // f is the third character of the second line, after a blank and a bracket, hence 2:3.
  EXPECT_EQ(r.err,
            "prog.pelk:2:3: warning: f is neither a form nor a declared function: the form is "
            "left out\n"
            "    2 |  (f))\n"
            "      |   ^\n"
            "      = fix: define it before the definition of main: (def f PARAMETERS LOCALS "
            "BODY)\n");
}

// Past MAX_WARNINGS_SHOWN warnings a note counts the rest, from the line of the first not shown.
TEST(Messages, ManyAreCounted) {
  std::string source = "(def main () () (do";
  // Five more than are shown. The note expected at the end says "5 more", so the two numbers have
  // to be changed together.
  for (int i = 0; i < MAX_WARNINGS_SHOWN + 5; ++i) source += "\n -";
  // The brackets close the do and main on the line of the last -, which makes the source complete
  // and lets the run end with status 0. That line is one of the five whose warnings are not shown,
  // so the lines quoted below hold a blank and a - and no brackets.
  source += "))\n";
  pelktest::TempDir dir;
  const pelktest::Captured r = pelktest::runCaptured(pelkc::run, source);
  std::string expected;
  // Stops at the limit and not at the number of lines in the source: the warnings past it leave
  // neither text nor excerpt, just their count in the note.
  for (int i = 0; i < MAX_WARNINGS_SHOWN; ++i) {
    // %5d fills five places. Eight bytes leave room for a number of up to seven digits and the
    // closing NUL, and snprintf would cut a longer one short instead of writing past the end.
    char line[8];
    std::snprintf(line, sizeof line, "%5d", i + 2);
    // The messages are alike but for their line, and each comes with its own excerpt and fix:
    // repeated warnings are not folded into one, and the limit counts them singly. The mark is one
    // character wide, under column 2.
    expected += "<stdin>:" + std::to_string(i + 2) + ":2: warning: - alone is read as the number 0\n" +
                line + " |  -\n"
                "      |  ^\n"
                "      = fix: write 0 for the number, or (- a b) to subtract\n";
  }
  expected += "<stdin>:" + std::to_string(MAX_WARNINGS_SHOWN + 2) +
              ": note: 5 more warnings are not shown, from here on\n";
  // The comparison of the whole text also shows that the note comes once, after the last warning
  // shown, and that nothing of the others follows it.
  EXPECT_EQ(r.err, expected);
  // Going over the limit changes what is shown, not the outcome: the run still succeeds, as it
  // does with a single warning.
  EXPECT_EQ(r.status, 0);
}

}  // namespace
}  // namespace pelkc
