// Fuzz target for the assembler: one whole run with the input as the assembly text. A run must
// end with status 0 and object code from the start record to the end record, or with status 1 and
// one of the assembler's messages; either way it leaves a.lis, and standard error holds nothing
// but warnings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string_view>

#include "assembler/assembler.h"
#include "fuzz/harness.h"

namespace {

using namespace pelkfuzz;

constexpr const char* messages[] = {
    "undefined op", "undefine op", "too many instructions", "immediate store",
    "number out of range", "name too long", "unexpected end of input", "address out of range",
    "undefined symbol", nullptr};

// "line <n> error : <message> symbol ..." on the first line, or the full table's message alone.
bool isMessage(std::string_view text) {
  if (text == "too many symbols. increase table size\n") return true;
  constexpr std::string_view line = "line ";
  constexpr std::string_view error = " error : ";
  constexpr std::string_view symbol = " symbol ";
  if (!text.starts_with(line)) return false;
  text.remove_prefix(line.size());
  const std::size_t e = text.find(error);
  if (e == std::string_view::npos || !isDigits(text.substr(0, e))) return false;
  text.remove_prefix(e + error.size());
  for (const char* const* m = messages; *m; ++m) {
    const std::string_view message = *m;
    if (text.starts_with(message) && text.substr(message.size()).starts_with(symbol)) return true;
  }
  return false;
}

// The state of a run, as kivasm::run makes it, in storage kept from run to run: a fresh allocation
// of this size costs the sanitizers' allocator a new mapping each time.
alignas(kivasm::Assembler) unsigned char storage[sizeof(kivasm::Assembler)];

int runOnce(std::FILE* in, std::FILE* out, std::FILE* err) {
  const pelk::Run r{.in = in, .out = out, .err = err};
  kivasm::Assembler* assembler = new (storage) kivasm::Assembler(r);
  const int status = assembler->assemble();
  assembler->~Assembler();
  return status;
}

// Every line "<stdin>:<n>: warning: ...".
bool onlyWarnings(std::string_view text) {
  constexpr std::string_view file = "<stdin>:";
  constexpr std::string_view warning = ": warning: ";
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos || !text.starts_with(file)) return false;
    std::string_view line = text.substr(file.size(), end - file.size());
    const std::size_t w = line.find(warning);
    if (w == std::string_view::npos || !isDigits(line.substr(0, w))) return false;
    text.remove_prefix(end + 1);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startRun();
  Input in(data, size);
  Capture out, err;
  const int status = runOnce(in.file(), out.file(), err.file());
  checkStatus(status, "kivasm");
  check(exists("a.lis"), "kivasm: no a.lis");
  const std::string_view code = out.text();
  if (status == 0)
    check(code.starts_with("a ") && code.ends_with("\ne\n"), "kivasm: object code not whole");
  else
    check(isMessage(code), "kivasm: a failed run without one of its messages");
  check(onlyWarnings(err.text()), "kivasm: standard error holds more than warnings");
  return 0;
}
