// Fuzz target for the front end: one whole run with the input as the Pelk source. A run must end
// with status 0 and an a.obj, or with status 1, one of the front end's messages as its last line
// and no a.obj. The code generator's object-file reader must take every a.obj written, but for the
// refusal that checkObject names.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "common/objread.h"
#include "compile/compiler.h"
#include "fuzz/harness.h"

namespace {

using namespace pelkfuzz;

constexpr const char* messages[] = {
    "source too long", "token too long", "unexpected end of input", "expect (", "unknown keyword",
    "redefine global var", "unknow op", "out of memory", "symtab overflow", "bad name", nullptr};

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

// The state of a run, as pelkc::run makes it, in storage kept from run to run: a fresh allocation
// of this size costs the sanitizers' allocator a new mapping each time, five times the run itself.
alignas(pelkc::Compiler) unsigned char storage[sizeof(pelkc::Compiler)];
alignas(pelk::ObjectFile) unsigned char objStorage[sizeof(pelk::ObjectFile)];

// The reader may refuse a function with more parameters and locals than a frame holds, which a
// source may well declare; any other refusal means a.obj is malformed.
void checkObject() {
  std::FILE* f = std::fopen("a.obj", "r");
  check(f != nullptr, "pelkc: cannot open a.obj");
  pelk::ObjectFile* obj = new (objStorage) pelk::ObjectFile();
  try {
    obj->loadobj(f);
  } catch (const pelk::ObjError& e) {
    const bool frame = std::strstr(e.text, "parameters and locals, outside") != nullptr;
    if (!frame) std::fprintf(stderr, "%s\n", e.text);
    check(frame, "pelkc: wrote an a.obj that the object-file reader refuses");
  }
  obj->~ObjectFile();
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startRun();
  Input in(data, size);
  Capture out;
  pelkc::Compiler* compiler = new (storage) pelkc::Compiler();
  const int status = compiler->run(pelk::Run{.in = in.file(), .out = out.file()});
  checkStatus(status, "pelkc");
  const bool failed = status == 1;
  check(failed != exists("a.obj"), "pelkc: a.obj after a failure, or none after success");
  check(failed == isErrorLine(lastLine(out.text())), "pelkc: status and last line disagree");
  if (!failed) checkObject();
  compiler->~Compiler();
  return 0;
}
