// Fuzz target for the code generator: one whole run with the input as the object file. A run must
// end with status 0, a program from ".s" to ".e" and nothing on standard error, or with status 1,
// nothing on standard output and one error on standard error. An error about a place in the file
// echoes that line of the input, and its caret stands within the line (or just past its end).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codegen/gencode.h"
#include "common/objread.h"
#include "fuzz/harness.h"

using namespace pelkfuzz;

namespace {

// Line `number` (from 1) of the input, without its line feed, or an empty view past the end.
std::string_view inputLine(std::string_view input, int number) {
  for (int n = 1; n < number; ++n) {
    const std::size_t end = input.find('\n');
    if (end == std::string_view::npos) return {};
    input.remove_prefix(end + 1);
  }
  return input.substr(0, input.find('\n'));
}

void checkError(const pelk::StoredDiagnostic& d, std::string_view input, std::string_view err) {
  check(d.severity == pelk::Severity::Error && d.notes.empty() && !d.text.empty() &&
            d.text.find('\n') == std::string::npos,
        "pelkgen: a failed run without its one error");
  const std::string_view first = err.substr(0, err.find('\n') + 1);
  if (d.file.empty()) {
    check(first == "pelkgen: error: " + d.text + "\n", "pelkgen: a message about the run misshown");
    return;
  }
  check(d.file == "<stdin>" && err.starts_with("<stdin>:"), "pelkgen: the input misnamed");
  if (d.at.column <= 0) return;
  std::string_view line = inputLine(input, d.at.line);
  if (line.ends_with('\r') && line.size() == d.sourceLine.size() + 1) line.remove_suffix(1);
  const std::size_t shown = d.sourceLine.size();
  check(d.at.line > 0 && line.starts_with(d.sourceLine) &&
            (line.size() == shown || shown >= pelk::ObjectFileError::LINE_SHOWN),
        "pelkgen: the echoed line is not the input's line of the fault");
  check(static_cast<std::size_t>(d.at.column) <= shown + 1 && d.at.length >= 1,
        "pelkgen: the caret stands outside its line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startRun();
  Input in(data, size);
  Capture out;
  Capture err;
  pelk::DiagnosticList messages;
  const int status = pelkgen::run(
      pelk::Run{.in = in.file(), .out = out.file(), .err = err.file(), .collect = &messages});
  checkStatus(status, "pelkgen");
  const std::string_view program = out.text();
  const std::string_view shown = err.text();
  if (status == 0) {
    check(program.starts_with(".s\n") && program.ends_with(".e\n") && shown.empty() &&
              messages.items.empty(),
          "pelkgen: a successful run without a whole program, or with a message");
  } else {
    check(program.empty(), "pelkgen: a failed run printed part of a program");
    check(messages.items.size() == 1, "pelkgen: a failed run without its one message");
    checkError(messages.items[0], {reinterpret_cast<const char*>(data), size}, shown);
  }
  return 0;
}
