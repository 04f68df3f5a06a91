// Fuzz target for the front end: one whole run with the input as the Pelk source. A run must end
// with status 0 and an a.obj, or with status 1, one of the front end's messages as its last line
// and no a.obj.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

#include "compile/compiler.h"
#include "fuzz/harness.h"

namespace {

using namespace pelkfuzz;

constexpr const char* messages[] = {
    "source too long", "token too long",      "unexpected end of input", "expect (",
    "unknown keyword", "redefine global var", "unknow op",               "out of memory",
    "symtab overflow", nullptr};

// "error: <message> at line <n>", n from 1 up.
bool isErrorLine(std::string_view line) {
  constexpr std::string_view prefix = "error: ";
  constexpr std::string_view at = " at line ";
  const std::size_t pos = line.rfind(at);
  if (!line.starts_with(prefix) || pos == std::string_view::npos || pos < prefix.size())
    return false;
  const std::string_view number = line.substr(pos + at.size());
  return oneOf(line.substr(prefix.size(), pos - prefix.size()), messages) && isDigits(number) &&
         number[0] != '0';
}

// The state of a run, as pelkc::run makes it, in storage kept from run to run: a fresh allocation of
// this size costs the sanitizers' allocator a new mapping each time, five times the run itself.
alignas(pelkc::Compiler) unsigned char storage[sizeof(pelkc::Compiler)];

int runOnce(std::FILE* in, std::FILE* out) {
  pelkc::Compiler* compiler = new (storage) pelkc::Compiler();
  const int status = compiler->run(in, out);
  compiler->~Compiler();
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enterPrivateDir();
  removeFile("a.obj");
  Input in(data, size);
  Capture out;
  const int status = runOnce(in.file(), out.file());
  check(status == 0 || status == 1, "pelkc: exit status other than 0 or 1");
  const bool failed = status == 1;
  check(failed != exists("a.obj"), "pelkc: a.obj after a failure, or none after success");
  check(failed == isErrorLine(lastLine(out.text())), "pelkc: status and last line disagree");
  return 0;
}
