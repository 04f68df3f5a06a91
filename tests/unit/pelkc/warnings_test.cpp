// The warnings and notes: for each source, the lines on standard error, and standard output, the
// status and a.obj, which are what they were before there were any warnings. With -w the warnings
// go and the notes stay; nothing else changes.
#include <gtest/gtest.h>

#include <string>

#include "compile/compiler.h"
#include "tests/support/capture.h"

namespace pelkc {
namespace {

using namespace std::string_literals;

// One row of the table: a source and what a run on it must give. EachCaseWithAndWithout runs each
// row twice, and the row holds one expected text for each result; only standard error may differ
// between the two runs, and its second text is worked out from `err` by notes(). Rows are filled
// by position, so the order of the fields is part of every row below.
struct Case {
  // A label for the reader: it is printed with a failed check, to tell which row and so which
  // source broke. It has no part in the run.
  const char* what;
  // A std::string and not a C string, because a source may hold a NUL byte. The two rows that do,
  // "NUL byte in a token" and "empty name", end their literal in the s suffix, which takes the
  // length from the literal; a plain literal would be cut at the NUL, and "(let \000x)\n" would
  // reach the run as "(let ".
  std::string source;
  // 0 also where warnings are given, since a warning does not make a run fail. In the rows with 1,
  // `out` ends in a line that begins with "error: " and `object` is nullptr; a new row has to keep
  // these three in step.
  int status;
  // Compared as a whole, so wording and order both count. Each line holds ": warning: " or ":
  // note: ", and a text that is not empty ends in a newline; notes() depends on both. Some numbers
  // in the texts come from the compiled program: in "no variable after set", G6 is the value of f,
  // whose list begins at pair 6, and G1 is the value of the keyword if. A change in how pairs are
  // laid out changes such messages too.
  const char* err;     // with the warnings
  // The names and lists in the order of the source, then the error line if the run fails. Calls
  // show the symbol's number before resolution: the keywords take the first entries, 0 to 13, so
  // the first new name of a source is 14. In "more arguments" f is 14, its parameter x is 15 and g
  // is 16, hence call.14 and call.16. A keyword added to or taken from the table shifts these
  // numbers in every row that prints a call.
  const char* out;
  // The whole text of a.obj. In "8 10", 8 is main's value, here the pair where its list begins,
  // and the cells below 10 are in use. A pair's line gives its number, 1 for an atom or 0 for a
  // link, opcode, value and next pair. A function's value is parameters times 256 plus parameters
  // and locals together: 1 and 3 give 259. Locals count from the other end: with two of them,
  // get.1 is stored as 2 and get.2 as 1. A call holds the pair of its function, not its symbol.
  const char* object;  // nullptr: none is written
};

const Case cases[] = {
    {"operator that is no form",
     "(def main () ()\n"
     "  (print 42))\n",
     0,
     "<stdin>:2: warning: print is neither a form nor a declared function: the form is left out\n",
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
     "<stdin>:1: warning: count is not declared: it is left out\n",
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
     "<stdin>:2: warning: sqaure is neither a form nor a declared function (did you mean "
     "square?): the form is left out\n",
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
     "<stdin>:2: warning: totl is not declared (did you mean total?): it is left out\n",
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
     "<stdin>:2: warning: f is called at line 2 before its definition at line 3: the call is "
     "left out\n"
     "<stdin>:3: warning: f is defined after main: no code is generated for it\n",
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
     "<stdin>:1: warning: f is used at line 1 before its definition at line 2: it is left out\n"
     "<stdin>:1: warning: g is used at line 1 before its declaration at line 3: set then refers "
     "to G0, a global that does not exist\n"
     "<stdin>:2: warning: f is defined after main: no code is generated for it\n",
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
     "<stdin>:3: warning: f takes 1 argument, this call passes 3: the extra ones go to slots f "
     "does not have\n"
     "<stdin>:3: warning: g takes 1 argument, this call passes 2: the extra one goes to a slot g "
     "does not read\n",
     "f\n"
     "(fun.1.1 (get.1 ))\n"
     "g\n"
     "(fun.1.3 (get.1 ))\n"
     "main\n"
     "(fun.0.0 (do (call.14 lit.1 lit.2 lit.3 )(call.16 lit.1 lit.2 )))\n",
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
     "<stdin>:2: warning: f takes 2 arguments, this call passes 1: the missing one keeps "
     "whatever its slot held last\n"
     "<stdin>:2: warning: f takes 2 arguments, this call passes 0: the missing ones keep "
     "whatever their slots held last\n",
     "f\n"
     "(fun.2.2 (get.1 ))\n"
     "main\n"
     "(fun.0.0 (do (call.14 lit.1 )call.14 ))\n",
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
     "<stdin>:1: warning: f takes 1 argument, this call passes 0: the missing one keeps whatever "
     "its slot held last\n",
     "f\n"
     "(fun.1.1 (call.14 ))\n"
     "main\n"
     "(fun.0.0 (call.14 lit.1 ))\n",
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
     "<stdin>:2: warning: f is defined again (earlier at line 1): every call, earlier ones too, "
     "goes to the last definition, and the earlier one reads its parameters from slots that are "
     "not laid out\n",
     "f\n"
     "(fun.1.1 (get.1 ))\n"
     "f\n"
     "(fun.0.0 (lit.1 ))\n"
     "main\n"
     "(fun.0.0 (call.14 ))\n",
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
     "<stdin>:2: warning: late is defined after main: no code is generated for it\n",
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
     "<stdin>:3: warning: main is defined again (earlier at line 1): every call, earlier ones "
     "too, goes to the last definition\n",
     "main\n"
     "(fun.0.0 (lit.0 ))\n"
     "g\n"
     "(fun.0.0 (lit.1 ))\n"
     "main\n"
     "(fun.0.0 (call.15 ))\n",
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
     "<stdin>:3: warning: the source defines no main: no code is generated\n",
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
     "<stdin>:1: warning: the source defines no main: no code is generated\n",
     "",
     "0 2\n"
     "0\n"},
    {"main is a global",
     "(let main)\n",
     0,
     "<stdin>:2: warning: main is a global variable, not a function: no code is generated\n",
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
     "<stdin>:2: warning: if takes 2 or 3 operands, this form has 1: the missing one becomes r0\n"
     "<stdin>:3: warning: if takes 2 or 3 operands, this form has 4: the extra one is left out\n"
     "<stdin>:4: warning: while takes 2 operands, this form has 1: the missing one becomes r0\n"
     "<stdin>:5: warning: set takes 1 operand after its variable, this form has 0: the missing "
     "one becomes r0\n"
     "<stdin>:6: warning: setv takes 2 operands after its variable, this form has 1: the missing "
     "one becomes r0\n"
     "<stdin>:7: warning: vec takes 1 operand after its variable, this form has 0: the missing "
     "one becomes r0\n"
     "<stdin>:8: warning: new takes 1 operand, this form has 0: the missing one becomes r0\n"
     "<stdin>:9: warning: sys takes 1 operand after its trap number, this form has 0: the "
     "missing one becomes r0\n"
     "<stdin>:11: warning: + takes 2 operands, this form has 1: the missing one becomes r0\n"
     "<stdin>:12: warning: - takes 2 operands, this form has 3: the extra one is left out\n"
     "<stdin>:13: warning: = takes 2 operands, this form has 1: the missing one becomes r0\n"
     "<stdin>:14: warning: < takes 2 operands, this form has 1: the missing one becomes r0\n"
     "<stdin>:15: warning: > takes 2 operands, this form has 4: the extra ones are left out\n",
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
     "<stdin>:2: warning: g is a variable, not a form or a function: its operand is left out\n"
     "<stdin>:2: warning: x is a variable, not a form or a function: its operands are left out\n",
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
     "<stdin>:1: warning: + is not at the head of a form: it is translated as a form with no "
     "operands\n"
     "<stdin>:1: warning: set is not at the head of a form: it is translated as a form with no "
     "operands\n"
     "<stdin>:1: warning: x is not declared: set then refers to G0, a global that does not "
     "exist\n",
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
     "<stdin>:2: warning: f is not a variable: set then refers to the global G6, which does not "
     "exist\n"
     "<stdin>:2: warning: if is not a variable: vec then refers to the global G1, which does not "
     "exist\n",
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
     "<stdin>:1: warning: -1 is outside 0 to 16777215: it is kept as its low 24 bits, 16777215\n"
     "<stdin>:1: warning: 16777216 is outside 0 to 16777215: it is kept as its low 24 bits, 0\n"
     "<stdin>:1: warning: - alone is read as the number 0\n",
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
     "<stdin>:1: warning: sys takes a trap number, and 'x' is none: it is read as 0\n"
     "<stdin>:1: warning: 99999999999 is outside 0 to 16777215: it is kept as its low 24 bits, "
     "7792639\n",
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
    {"number at the head",
     "(def main () () (5 1))\n",
     0,
     "<stdin>:1: warning: a form cannot begin with a number: the form is left out\n",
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
     "<stdin>:1: warning: ')' is taken for a name here, so the brackets pair differently from "
     "how they are written\n",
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
     "<stdin>:2: warning: n is a variable of f (line 1), not of main: here it stands for main's "
     "parameter or local number 1\n"
     "<stdin>:2: warning: t is a variable of f (line 1), not of main: here it stands for none of "
     "main's parameters and locals\n"
     "<stdin>:2: warning: t is a variable of f (line 1), not of main: here it stands for none of "
     "main's parameters and locals\n",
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
     "<stdin>:2: warning: g is a global variable (line 1): as a local of main it is a variable "
     "from here on, and a.obj no longer lists the global\n",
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
     "<stdin>:2: warning: g is a function (line 1): as a parameter of main it is a variable from "
     "here on, and a.obj no longer lists the function\n",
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
     "<stdin>:1: warning: if is a keyword: as a parameter of main it is a variable from here on, "
     "and no longer a keyword\n",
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
     "<stdin>:1: warning: a is declared twice in f: the name means the later one\n",
     "f\n"
     "(fun.2.2 (get.2 ))\n"
     "main\n"
     "(fun.0.0 (call.14 lit.1 lit.2 ))\n",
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
     "<stdin>:1: warning: if is a keyword: this definition makes it a function from here on, "
     "which a.obj does not list\n",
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
     "<stdin>:2: warning: f is a global variable (line 1): this definition makes it a function, "
     "and a.obj no longer lists the global\n",
     "f\n"
     "f\n"
     "(fun.0.0 (lit.1 ))\n"
     "main\n"
     "(fun.0.0 (call.14 ))\n",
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
     "<stdin>:1: warning: the definition of f is closed by 'y' instead of ')': that token is "
     "taken as its end\n",
     "f\n"
     "(fun.1.1 (get.1 ))\n"
     "main\n"
     "(fun.0.0 (call.14 lit.1 ))\n",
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
     "<stdin>:1: warning: the source has carriage returns: its lines end in CR LF, and each "
     "carriage return is read as part of a token\n"
     "<stdin>:1: warning: \\r is not declared: it is left out\n"
     "<stdin>:2: warning: the definition of main is closed by '(' instead of ')': that token is "
     "taken as its end\n"
     "<stdin>:1: note: the definition of main that begins here took '(' on line 2 for its "
     "closing ')'\n",
     "main\n"
     "(fun.0.0 )\n"
     "error: expect ( at line 2\n",
     nullptr},
    {"carriage return in a name",
     "(let g\rh)\n"
     "(def main () () 0)\n",
     1,
     "<stdin>:1: warning: a carriage return is no blank: it is read as part of a token\n"
     "<stdin>:1: note: g\\rh holds a carriage return, which a.obj cannot carry in a name\n",
     "error: bad name at line 1\n",
     nullptr},
    {"byte 127 ends the source",
     "(def main () () 0)\n"
     "\177 (let x)\n",
     0,
     "<stdin>:2: warning: a byte 127 here ends the source: the rest of it is not read\n",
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
     "<stdin>:1: warning: ab is not declared: it is left out\n"
     "<stdin>:1: warning: a NUL byte here begins a token that reads as empty: the characters "
     "after it, up to the next blank or bracket, are lost\n"
     "<stdin>:1: warning: sys takes 1 operand after its trap number, this form has 2: the extra "
     "one is left out\n",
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
    {"missing closing bracket",
     "(def f (x) ()\n"
     "  (+ x 1)\n"
     "(def main () () (f 1))\n",
     1,
     "<stdin>:3: warning: the definition of f is closed by '(' instead of ')': that token is "
     "taken as its end\n"
     "<stdin>:1: note: the definition of f that begins here took '(' on line 3 for its closing "
     "')'\n",
     "f\n"
     "(fun.1.1 (+ get.1 lit.1 ))\n"
     "error: expect ( at line 3\n",
     nullptr},
    {"source ends in a form",
     "(def main () ()\n"
     "  (do (sys 1 1)\n"
     "      (sys 1 2)",
     1,
     "<stdin>:2: note: the innermost form still open begins here\n",
     "error: unexpected end of input at line 3\n",
     nullptr},
    {"source ends in a name list",
     "(def main (a b\n",
     1,
     "<stdin>:1: note: the name list still open begins here\n",
     "error: unexpected end of input at line 2\n",
     nullptr},
    {"source ends in a definition",
     "(def main () () 0\n",
     1,
     "<stdin>:1: note: the definition of main that begins here is still open\n",
     "error: unexpected end of input at line 2\n",
     nullptr},
    {"source ends in a let",
     "(let a\n"
     " b",
     1,
     "<stdin>:1: note: the let that begins here is still open\n",
     "a\n"
     "b\177\n"
     "error: unexpected end of input at line 2\n",
     nullptr},
    {"source ends after an open bracket",
     "(def main () () 0)\n"
     "(",
     1,
     "<stdin>:2: note: the form that begins here is still open\n",
     "main\n"
     "(fun.0.0 (lit.0 ))\n"
     "error: unexpected end of input at line 2\n",
     nullptr},
    {"extra closing bracket",
     "(def main () () 0))\n",
     1,
     "<stdin>:1: note: a top-level form begins with '(', not with ')'\n",
     "main\n"
     "(fun.0.0 (lit.0 ))\n"
     "error: expect ( at line 1\n",
     nullptr},
    {"unknown keyword",
     "(foo)\n",
     1,
     "",
     "error: unknown keyword at line 1\n",
     nullptr},
    {"redefined global",
     "(let a b)\n"
     "(let b)\n",
     1,
     "<stdin>:1: note: b is declared a global variable here\n",
     "a\n"
     "b\n"
     "error: redefine global var at line 2\n",
     nullptr},
    {"global named like a function",
     "(def f () () 0)\n"
     "(let f)\n",
     1,
     "<stdin>:1: note: f is defined here as a function\n",
     "f\n"
     "(fun.0.0 (lit.0 ))\n"
     "error: redefine global var at line 2\n",
     nullptr},
    {"global named like a local",
     "(def f (y) () y)\n"
     "(let y)\n",
     1,
     "<stdin>:1: note: y is declared here as a variable of f\n",
     "f\n"
     "(fun.1.1 (get.1 ))\n"
     "error: redefine global var at line 2\n",
     nullptr},
    {"global named like a keyword",
     "(let while)\n",
     1,
     "<stdin>:1: note: while is a keyword\n",
     "error: redefine global var at line 1\n",
     nullptr},
    {"let in an expression",
     "(def main () ()\n"
     " (let x))\n",
     1,
     "<stdin>:2: note: let declares global variables, and only at the top level: (let NAME ...)\n",
     "error: unknow op at line 2\n",
     nullptr},
    {"bad name",
     "(def main () () 0)\n"
     "(let a\rb)\n",
     1,
     "<stdin>:2: warning: a carriage return is no blank: it is read as part of a token\n"
     "<stdin>:2: note: a\\rb holds a carriage return, which a.obj cannot carry in a name\n",
     "main\n"
     "(fun.0.0 (lit.0 ))\n"
     "error: bad name at line 2\n",
     nullptr},
    {"empty name",
     "(let \000x)\n"s,
     1,
     "<stdin>:1: warning: a NUL byte here begins a token that reads as empty: the characters "
     "after it, up to the next blank or bracket, are lost\n"
     "<stdin>:1: note: a NUL byte begins the name\n",
     "error: bad name at line 1\n",
     nullptr},
    {"token too long",
     "(def main () ()\n"
     "  abcdefghijklmnopqrst)\n",
     1,
     "<stdin>:2: note: a name or a number has at most 19 characters\n",
     "error: token too long at line 2\n",
     nullptr},

};

// The notes of a standard error text, which -w leaves.
std::string notes(const std::string& err) {
  // Stays empty for an empty text and for one that holds warnings only. For such a row the run
  // without warnings must then leave standard error empty.
  std::string kept;
  // `at` is the start of the current line. `end` has no value yet when the loop begins; the body
  // sets it before the step `at = end + 1` reads it, so nothing that skips to the next round may
  // be put ahead of that assignment.
  for (std::size_t at = 0, end; at < err.size(); at = end + 1) {
    // Needs a newline at the end of every line, the last one included, as the table's texts have.
    // With none found, `end` would be npos, `end + 1` would wrap to 0, and the loop would start
    // again at the first line.
    end = err.find('\n', at);
    // The + 1 takes the newline along, so that the kept lines joined together are again a text of
    // whole lines. For a first line whose newline is at 40, this takes the 41 characters from 0 to
    // 40.
    const std::string line = err.substr(at, end - at + 1);
    // Looks for the word with its colons and blanks, as it stands after the name and line of the
    // source, so that the bare word "note" inside a message would not count. The search covers the
    // whole line, which means that no warning's own text may contain ": note: ".
    if (line.find(": note: ") != std::string::npos) kept += line;
  }
  // The kept lines are in their old order. In "carriage returns" the first three lines are
  // warnings and drop out, and the fourth, on the definition that took '(' for its closing
  // bracket, is all that is left.
  return kept;
}

// Runs the whole table with the warnings on and then off. The checks are EXPECT and not ASSERT, so
// one wrong row does not hide the rows after it. As the label does not say which of the two runs
// failed, the text of standard error in the message has to tell.
TEST(Warnings, EachCaseWithAndWithout) {
  for (const Case& c : cases) {
    // Both runs are held to the same output, status and object file. That is what shows that the
    // switch reaches the messages alone: if finding a warning changed the translation, or leaving
    // the warnings out skipped a step of it, one of the two runs would differ from the row.
    for (const bool warnings : {true, false}) {
      // One directory for each run, made before the run and kept until its checks are done,
      // because they look for a.obj by its bare name. In a directory shared by the two runs, the
      // file of the first would still be there for the second, which could then pass without
      // writing any, and a row that expects no file could find that of the row before.
      pelktest::TempDir dir;
      // The source goes in as a std::string, with any NUL byte in it. Only the warnings switch is
      // set here; the other settings of the run keep their defaults, and so the expected texts
      // begin with "<stdin>".
      const pelktest::Captured r = pelktest::runCaptured(run, c.source, {.messages = {.warnings = warnings}});
      // With the warnings the row's text must match in full; without them only its notes may
      // remain. A failing run can still have something to say then: "bad name" loses its warning
      // about the carriage return and keeps the note that explains the error.
      EXPECT_EQ(r.err, warnings ? std::string(c.err) : notes(c.err)) << c.what;
      // Includes the error line of a failing run, and with it what had been printed before the
      // error: in "redefined global" the names a and b come first. The row's text is a C string,
      // which ends at its first NUL, so a NUL byte that got into the output would fail the check.
      EXPECT_EQ(r.out, c.out) << c.what;
      // The same for both runs: leaving out the warnings must not turn a failure into a success,
      // nor the other way round.
      EXPECT_EQ(r.status, c.status) << c.what;
      // A row without an object file holds nullptr, which cannot be compared with a std::string,
      // so the empty text takes its place. This check alone would not tell an empty a.obj from
      // none at all; the next one does.
      EXPECT_EQ(pelktest::fileText("a.obj"), c.object ? c.object : "") << c.what;
      // Catches a failing run that leaves an empty a.obj behind, for which the text above would
      // match. For a row with an object text it asks that the file is there.
      EXPECT_EQ(std::filesystem::exists("a.obj"), c.object != nullptr) << c.what;
    }
  }
}

// Messages name the source as the run does.
TEST(Warnings, NameTheInput) {
  // The source gives a warning and no error, and such a run goes on to write its object file, as
  // the table's rows with status 0 do. The directory is there to take that file; the test does not
  // look at it.
  pelktest::TempDir dir;
  // The name is all that is set apart from the defaults. The source itself still comes from the
  // string, so nothing called prog.pelk has to exist.
  const pelktest::Captured r =
      pelktest::runCaptured(run, "(def main () ()\n (f))\n", {.inputName = "prog.pelk"});
  // The given name stands where "<stdin>" stands in the table, and the rest of the line keeps its
  // form. The line number is 2 because (f) is on the second line of the source.
  EXPECT_EQ(r.err,
            "prog.pelk:2: warning: f is neither a form nor a declared function: the form is left "
            "out\n");
}

// Past MAX_SHOWN warnings a note counts the rest.
TEST(Warnings, ManyAreCounted) {
  std::string source = "(def main () () (do";
  for (int i = 0; i < MAX_SHOWN + 5; ++i) source += "\n x" + std::to_string(i);
  // Closes the do and then the definition. With one bracket fewer the source would end inside the
  // definition, and the run would stop with an error.
  source += "))\n";
  // Takes the object file of the run below, which ends with status 0.
  pelktest::TempDir dir;
  // No settings are given: the warnings are on by default, and the source goes by the name
  // "<stdin>".
  const pelktest::Captured r = pelktest::runCaptured(run, source);
  std::string expected;
  // Up to MAX_SHOWN and not MAX_SHOWN + 5: the last five names, numbered from MAX_SHOWN to
  // MAX_SHOWN + 4, must get no line of their own. The limit is taken from the constant, so the
  // test holds for another value of it.
  for (int i = 0; i < MAX_SHOWN; ++i) {
    // The + 2 is 1 for the line that opens the definition and 1 because lines count from 1 while i
    // counts from 0.
    expected += "<stdin>:" + std::to_string(i + 2) + ": warning: x" + std::to_string(i) +
                " is not declared: it is left out\n";
  }
  // The note carries the line of the first warning left out, that of the name numbered MAX_SHOWN,
  // and not of the last one, which is on line MAX_SHOWN + 6. Its count takes in all five, though,
  // so the total is not known until the last of them has come up. The 5 in the text goes with the
  // 5 in the loop that builds the source: change them together.
  expected += "<stdin>:" + std::to_string(MAX_SHOWN + 2) +
              ": note: 5 more warnings are not shown, from here on\n";
  // The whole text is compared, so the check also fails if one of the five warnings past the limit
  // is printed, or if the note comes before the warnings that are shown.
  EXPECT_EQ(r.err, expected);
  // Passing the limit only shortens what is printed: the run does not count it as a failure.
  EXPECT_EQ(r.status, 0);
}

}  // namespace
}  // namespace pelkc
