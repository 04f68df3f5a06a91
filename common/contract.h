// What the three programs agree on, and the one way each of them is run.
//
// This header holds constants and plain types only: the assembler shares it with the front end and
// the code generator, and nothing of their cells, lists or object file.
#pragma once

#include <cstdio>

namespace pelk {

// The version every program prints for --version.
constexpr const char* VERSION = "1.0.0";

// The files a run writes in the current directory unless its command line names others.
constexpr const char* OBJECT_FILE = "a.obj";   // pelkc's object file, pelkgen's input
constexpr const char* LISTING_FILE = "a.lis";  // kivasm's listing
// How messages name standard input.
constexpr const char* STDIN_NAME = "<stdin>";

// What one run of a program is given: the streams it reads and writes, and the names of the files
// it writes. The command line fills it in; a test or a fuzz target fills it in the same way.
struct Run {
  std::FILE* in = stdin;
  std::FILE* out = stdout;
  std::FILE* err = stderr;     // warnings and notes; pelkgen's messages
  const char* inputName = STDIN_NAME;  // the input as messages name it
  // The main output file (-o). nullptr: the program's own default, OBJECT_FILE for pelkc, `out`
  // for pelkgen and kivasm.
  const char* outputName = nullptr;
  const char* listingName = LISTING_FILE;  // kivasm's listing (-l)
  bool warnings = true;                    // false: -w
};

// Each program's library offers one whole run: `int run(const Run&)`, returning the exit status.
using RunFunction = int (*)(const Run&);

}  // namespace pelk
