// The command line of the three programs: PROG [OPTION]... [FILE].
//
// FILE, or standard input when it is "-" or absent, is the input. -o FILE names the main output,
// -l FILE the listing (kivasm), -w silences the warnings, -Werror makes them errors,
// -fdiagnostics-format=text|json and -fdiagnostics-color[=auto|always|never] (or
// -fno-diagnostics-color) say how messages are shown; --help and --version print and exit 0; an
// unknown option, a missing option value or a second operand print the usage on standard error
// and exit 2.
#pragma once

#include <cstdio>

#include "common/contract.h"

namespace pelk {

// What sets one program's command line apart.
struct Tool {
  const char* name;        // "pelkc"
  const char* purpose;     // what it does, a sentence or two for --help
  const char* outputHelp;  // what -o FILE does
  bool listing;            // takes -l FILE
};

// When messages get colour: -fdiagnostics-color=WHEN.
enum class ColorWhen { Auto, Always, Never };

// What the command line says beyond the Run: the operand and the colour of the messages.
struct CommandLine {
  const char* input = nullptr;  // nullptr: standard input
  ColorWhen color = ColorWhen::Auto;
};

// Reads the options into `run` and `line`. Returns -1 when the run is to go ahead, else the exit
// status: 0 after --help or --version (printed on `out`), 2 after a usage error (the message and
// the usage on `err`).
int parseCommandLine(int argc, const char* const* argv, const Tool& tool, Run& run,
                     CommandLine& line, std::FILE* out, std::FILE* err);

// Takes arg when it is one of the message options (-Werror, -fdiagnostics-format=FORMAT,
// -fdiagnostics-color[=WHEN], -fno-diagnostics-color) with a valid value; false otherwise.
bool parseMessageOption(const char* arg, Run& run, CommandLine& line);

// What every program does first, before it reads its command line: the process-wide settings a
// run relies on (signals, the standard streams). The driver calls it as well.
void startUp();

// Whether messages written to `stream` get colour: always, never, or (auto) when the stream is a
// terminal, TERM is not "dumb" and NO_COLOR is not set to a non-empty value.
bool useColor(ColorWhen when, std::FILE* stream);

// The whole of a program's main: the options, the input file, the run. Returns the exit status; an
// input file that cannot be opened is 2, with a message.
int toolMain(int argc, const char* const* argv, const Tool& tool, RunFunction run);

}  // namespace pelk
