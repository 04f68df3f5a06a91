// The command line of the three programs: PROG [OPTION]... [FILE].
//
// FILE, or standard input when it is "-" or absent, is the input. -o FILE names the main output,
// -l FILE the listing (kivasm); "-o -" is standard output where the main output goes by default.
// -w silences the warnings, -Werror makes them errors, -fdiagnostics-format=text|json and
// -fdiagnostics-color[=auto|always|never] (or -fno-diagnostics-color) say how messages are shown;
// --help and --version print and exit 0. An unknown option, a missing option value or a second
// operand is a usage error: the message and, in the text form, the usage on standard error, exit 2.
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
  // What standard output carries when the main output goes to a file by default ("the lists"):
  // "-o -" is then refused. nullptr: the main output goes to standard output unless -o names a
  // file, and "-o -" sends it there.
  const char* standardOutputCarries = nullptr;
};

// Help texts that the programs and the driver share: the message options, and the rule for an
// output name.
extern const char* const MESSAGE_OPTIONS_HELP;
extern const char* const OUTPUT_NAME_RULE;

// When messages get colour: -fdiagnostics-color=WHEN.
enum class ColorWhen { Auto, Always, Never };

// What the command line says beyond the Run: the operand and the colour of the messages.
struct CommandLine {
  const char* input = nullptr;  // nullptr: standard input
  ColorWhen color = ColorWhen::Auto;
};

// Reads the options into `run` and `line`. Returns -1 when the run is to go ahead, else the exit
// status: 0 after --help or --version (printed on `out`; 1 when that write fails, with a message),
// 2 after a usage error. Messages go to `err` in the form the whole command line asks for, so
// "-x -fdiagnostics-format=json" reports the unknown option as JSON. The first of --help,
// --version and a usage error decides.
int parseCommandLine(int argc, const char* const* argv, const Tool& tool, Run& run,
                     CommandLine& line, std::FILE* out, std::FILE* err);

// Takes arg when it is one of the message options (-Werror, -fdiagnostics-format=FORMAT,
// -fdiagnostics-color[=WHEN], -fno-diagnostics-color) with a valid value; false otherwise.
bool parseMessageOption(const char* arg, Run& run, CommandLine& line);

// What every program does first, before it reads its command line; the driver calls it as well.
//
// A descriptor 0, 1 or 2 closed at start is taken by /dev/null, opened the other way round (0 for
// writing, 1 and 2 for reading), so no file the program opens takes its place and every use of it
// still fails as on a closed descriptor ("Bad file descriptor").
//
// SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the temporary files and end the process by the same
// signal. So a program whose reader has gone ends as filters do, by SIGPIPE and silently (status
// 141 in the shell), its older files as they were; one started with SIGPIPE ignored gets a failed
// write instead and says "Broken pipe", with status 1.
//
// SIGXFSZ is ignored: a write beyond the file size limit fails and is reported like a full disk.
void startUp();

// Whether messages written to `stream` get colour: always, never, or (auto) when the stream is a
// terminal, TERM is not "dumb" and NO_COLOR is not set to a non-empty value.
bool useColor(ColorWhen when, std::FILE* stream);

// The whole of a program's main: the start-up, the options, the input file, the run (which checks
// its own standard output). Returns the exit status; an input file that cannot be opened is 2,
// with a message, and a run that finds no memory 1, with a message.
int toolMain(int argc, const char* const* argv, const Tool& tool, RunFunction run);

}  // namespace pelk
