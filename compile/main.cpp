/*
 * Starts the compiler: passes the command line, the texts that describe the tool and the compiling
 * function to the shared toolMain.
 */
#include "common/cmdline.h"
#include "compile/compiler.h"

namespace {

constexpr pelk::Tool pelkcTool = {
    "pelkc",
    "Compiles a Pelk source: prints each global's name and each function's list, and writes the\n"
    "object file.",
    "write the object file to FILE instead of a.obj",
    false,
    "the lists",
};

}  // namespace

int main(int argc, char** argv) { return pelk::toolMain(argc, argv, pelkcTool, pelkc::run); }
