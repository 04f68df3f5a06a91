/*
 * Hands the command line to toolMain, whose result becomes the exit status.
 */
#include "codegen/gencode.h"
#include "common/cmdline.h"

namespace {

constexpr pelk::Tool pelkgenTool = {
    "pelkgen",
    "Translates an object file written by pelkc into Kiv assembly text.",
    "write the assembly text to FILE instead of standard output",
    false,
};

}  // namespace

// The type of toolMain's parameter selects the overload of run.
int main(int argc, char** argv) { return pelk::toolMain(argc, argv, pelkgenTool, pelkgen::run); }
