// Fuzz target for the code generator: one whole run with the input as the object file. A run must
// end with status 0, a program from ".s" to ".e" and nothing on standard error, or with status 1,
// nothing on standard output and one "error: " line on standard error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codegen/gencode.h"
#include "fuzz/harness.h"

using namespace pelkfuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startRun();
  Input in(data, size);
  Capture out;
  Capture err;
  const int status = pelkgen::run(pelk::Run{.in = in.file(), .out = out.file(), .err = err.file()});
  checkStatus(status, "pelkgen");
  const std::string_view program = out.text();
  const std::string_view message = err.text();
  if (status == 0) {
    check(program.starts_with(".s\n") && program.ends_with(".e\n") && message.empty(),
          "pelkgen: a successful run without a whole program, or with a message");
  } else {
    check(program.empty(), "pelkgen: a failed run printed part of a program");
    check(message.starts_with("error: ") && message.ends_with("\n") &&
              message.find('\n') == message.size() - 1,
          "pelkgen: a failed run without its one message line");
  }
  return 0;
}
