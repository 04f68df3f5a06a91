#include <csignal>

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

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A write beyond the file size limit fails (and is reported) instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  return pelk::toolMain(argc, argv, kivasmTool, kivasm::run);
}
