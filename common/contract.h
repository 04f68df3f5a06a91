// What the three programs agree on, and the one way each of them is run.
//
// This header holds constants and plain types only: the assembler shares it with the front end and
// the code generator, and nothing of their cells, lists or object file.
#pragma once

#include <climits>
#include <cstdio>

#include "common/diagnostic.h"

namespace pelk {

// The version every program prints for --version.
constexpr const char* VERSION = "1.0.0";

// The files a run writes in the current directory unless its command line names others.
constexpr const char* OBJECT_FILE = "a.obj";   // pelkc's object file, pelkgen's input
constexpr const char* LISTING_FILE = "a.lis";  // kivasm's listing
// How messages name standard input.
constexpr const char* STDIN_NAME = "<stdin>";
// The longest path the system takes, its NUL included: every buffer that holds a path, or a
// message that names one, is sized from it.
constexpr int PATH_LENGTH = PATH_MAX;

// Kiv's registers, and the roles generated code gives the top three: "jal" writes the return
// address, the stack pointer grows upward, and every function leaves its value in the last.
constexpr int KIV_REGISTERS = 32;
constexpr int RETURN_ADDRESS_REGISTER = 29;
constexpr int STACK_POINTER_REGISTER = 30;
constexpr int RETURN_VALUE_REGISTER = 31;
static_assert(RETURN_ADDRESS_REGISTER < STACK_POINTER_REGISTER &&
              STACK_POINTER_REGISTER < RETURN_VALUE_REGISTER &&
              RETURN_VALUE_REGISTER == KIV_REGISTERS - 1);

// Names: the longest name pelkc takes (a token), the longest the object file carries, and the
// longest the assembler takes.
constexpr int SOURCE_NAME_LENGTH = 19;
constexpr int OBJECT_NAME_LENGTH = 31;
constexpr int ASSEMBLER_NAME_LENGTH = 31;
static_assert(SOURCE_NAME_LENGTH <= OBJECT_NAME_LENGTH);

// The assembler reads a line in pieces of at most ASSEMBLER_LINE_BUFFER - 1 bytes, its line feed
// included; the rest of a longer line is read as a line of its own. A comment line that pelkgen
// writes must therefore hold at most COMMENT_WIDTH characters before its line feed.
constexpr int ASSEMBLER_LINE_BUFFER = 2000;
constexpr int COMMENT_WIDTH = ASSEMBLER_LINE_BUFFER - 2;

// What one run of a program is given: the streams it reads and writes, and the names of the files
// it writes. The command line fills it in; a test or a fuzz target fills it in the same way.
struct Run {
  std::FILE* in = stdin;
  std::FILE* out = stdout;
  std::FILE* err = stderr;  // every message, rendered as `messages` says
  const char* inputName = STDIN_NAME;  // the input as messages name it
  // The main output file (-o). nullptr: the program's own default, OBJECT_FILE for pelkc, `out`
  // for pelkgen and kivasm.
  const char* outputName = nullptr;
  const char* listingName = LISTING_FILE;  // kivasm's listing (-l)
  // When set, the main output file (pelkc's object file) or the listing (kivasm's) goes to this
  // stream instead of a file of the name above, with the same bytes at the same moments: a run in
  // memory (the driver, the playground) sets them.
  std::FILE* outputStream = nullptr;
  std::FILE* listingStream = nullptr;
  MessageOptions messages{};           // -w, -Werror, the format and colour of the messages
  DiagnosticSink* collect = nullptr;   // also gets every message as data, when set
};

// Each program's library offers one whole run: `int run(const Run&)`, returning the exit status.
using RunFunction = int (*)(const Run&);

}  // namespace pelk
