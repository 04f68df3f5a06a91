/*
 * Starts the assembler by passing the command line, its usage texts and kivasm::run to the shared
 * toolMain.
 */
#include "assembler/assembler.h"
#include "common/cmdline.h"

namespace {

constexpr pelk::Tool kivasmTool = {
    kivasm::PROGRAM_NAME,
    "Assembles Kiv assembly text: prints the object code and writes a numbered listing of every\n"
    "line read.",
    "write the object code to FILE instead of standard output",
    true,
};

}  // namespace

// What toolMain returns becomes the exit status of the process.
int main(int argc, char** argv) { return pelk::toolMain(argc, argv, kivasmTool, kivasm::run); }
