// The four files the driver leaves beside a source, and how they are put in place together.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "driver/chain.h"

namespace pelk {

// A source named PROG.pelk gives its files the name PROG; any other name is PROG whole.
constexpr std::string_view SOURCE_EXTENSION = ".pelk";

struct ProgramFileKind {
  const char* extension;  // the file is PROG.EXTENSION
  Stage madeBy;
  const char* what;  // --show's heading for it
};

// The files, in the order of the stages that make them.
constexpr int PROGRAM_FILE_COUNT = 4;
constexpr ProgramFileKind PROGRAM_FILES[PROGRAM_FILE_COUNT] = {
    {"obj", Stage::FrontEnd, "pelkc's object file"},
    {"s", Stage::Generator, "pelkgen's assembly text"},
    {"kiv", Stage::Assembler, "kivasm's object code"},
    {"lis", Stage::Assembler, "kivasm's listing"},
};

// Their places in PROGRAM_FILES, and in the arrays below.
enum ProgramFile : int { PROGRAM_OBJECT, PROGRAM_ASSEMBLY, PROGRAM_OBJECT_CODE, PROGRAM_LISTING };

using ProgramPaths = std::array<std::string, PROGRAM_FILE_COUNT>;
using ProgramTexts = std::array<std::string_view, PROGRAM_FILE_COUNT>;

// Whether `name` is PROG.pelk with a PROG of at least one character.
bool hasSourceExtension(std::string_view name);

// PROG.EXT for each file: the source's path with PROG.EXT in place of its last part.
ProgramPaths programPaths(std::string_view source);

// How many of the files, from the first, a chain whose first `succeeded` stages succeeded made.
int filesMade(int succeeded);

struct Placement {
  int written = 0;               // the first `written` files are in place
  const char* reason = nullptr;  // why file `written` could not be written, when it could not
};

// Writes the first `count` files with `texts`, each by the rule for an output name (common/outfile),
// and puts them in place together: all are written out first, then renamed over their names while
// the signals that stop a process wait, so that an interrupt leaves the older files or the newer
// ones. The writing stops at the first file that cannot be written. From `written` on, each name
// at which a regular file stands (after following links) is removed, so that no file of an
// earlier run is left beside the new ones; nothing else there is touched.
Placement placeFiles(const ProgramPaths& paths, const ProgramTexts& texts, int count);

}  // namespace pelk
