// The driver pelk: pelkc, pelkgen and kivasm on one source, in this process, and the four files
// they make written beside it (driver/files.h).
#pragma once

#include <cstdio>

#include "common/cmdline.h"
#include "common/diagnostic.h"

namespace pelk {

// What the command line says.
struct DriverLine {
  const char* source = nullptr;
  bool show = false;  // --show
  Run run;            // only its message options are used
  CommandLine line;   // only its colour is used
};

// Reads the options and the source. Returns -1 when the run is to go ahead, else the exit status:
// 0 after --help or --version (printed on `out`), 1 when that could not be written, 2 after a
// usage error (the message and the usage on `err`).
int parseDriverLine(int argc, const char* const* argv, DriverLine& d, std::FILE* out,
                    std::FILE* err);

// Runs the chain on the source and writes its files; returns the exit status.
int runDriver(const DriverLine& d, std::FILE* out, std::FILE* err);

// Every message of `list` as one JSON list, each named after the program that reported it.
void renderJsonList(std::FILE* to, const DiagnosticList& list);

}  // namespace pelk
