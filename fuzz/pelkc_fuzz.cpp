// Fuzz target for the front end: two whole runs with the input as the Pelk source, one with the
// warnings and one without (-w). A run must end with status 0 and an a.obj, or with status 1, one
// of the front end's messages as its last line and no a.obj. The warnings change nothing but
// standard error, where every line is a warning or a note about a line of the source. The code
// generator's object-file reader must take every a.obj written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "common/objread.h"
#include "compile/compiler.h"
#include "fuzz/harness.h"

namespace {

using namespace pelkfuzz;

constexpr const char* messages[] = {
    "source too long", "token too long", "unexpected end of input", "expect (", "unknown keyword",
    "redefine global var", "unknow op", "out of memory", "symtab overflow", "bad name", nullptr};

// "<prefix><n><suffix>" with n a line number from 1 up; the rest of the line after the suffix.
bool numbered(std::string_view& line, std::string_view prefix, std::string_view suffix) {
  if (!line.starts_with(prefix)) return false;
  const std::size_t end = line.find(suffix, prefix.size());
  if (end == std::string_view::npos) return false;
  const std::string_view number = line.substr(prefix.size(), end - prefix.size());
  if (!isDigits(number) || number[0] == '0') return false;
  line = line.substr(end + suffix.size());
  return true;
}

// "error: <message> at line <n>".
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

// Every line "<stdin>:<n>: warning: <text>" or "<stdin>:<n>: note: <text>", and warnings only when
// they are asked for.
bool isDiagnostics(std::string_view text, bool warnings) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    std::string_view rest = line;
    if (numbered(rest, "<stdin>:", ": note: ") && !rest.empty()) continue;
    rest = line;
    if (!warnings || !numbered(rest, "<stdin>:", ": warning: ") || rest.empty()) return false;
  }
  return true;
}

// The state of a run, as pelkc::run makes it, in storage kept from run to run: a fresh allocation
// of this size costs the sanitizers' allocator a new mapping each time, five times the run itself.
alignas(pelkc::Compiler) unsigned char storage[sizeof(pelkc::Compiler)];
alignas(pelk::ObjectFile) unsigned char objStorage[sizeof(pelk::ObjectFile)];

std::string readFile(const char* name) {
  std::string s;
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return s;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

struct Result {
  int status;
  std::string out, err, object;
};

Result compile(const std::uint8_t* data, std::size_t size, bool warnings) {
  startRun();
  Input in(data, size);
  Capture out, err;
  pelkc::Compiler* compiler = new (storage) pelkc::Compiler();
  Result r;
  r.status = compiler->run(
      pelk::Run{.in = in.file(), .out = out.file(), .err = err.file(), .messages = {.warnings = warnings}});
  compiler->~Compiler();
  r.out = out.text();
  r.err = err.text();
  checkStatus(r.status, "pelkc");
  const bool failed = r.status == 1;
  check(failed != exists("a.obj"), "pelkc: a.obj after a failure, or none after success");
  check(failed == isErrorLine(lastLine(r.out)), "pelkc: status and last line disagree");
  check(isDiagnostics(r.err, warnings), "pelkc: a line on standard error is no warning or note");
  if (!failed) r.object = readFile("a.obj");
  return r;
}

// The reader checks only the format: it takes every a.obj that pelkc writes.
void checkObject() {
  std::FILE* f = std::fopen("a.obj", "r");
  check(f != nullptr, "pelkc: cannot open a.obj");
  pelk::ObjectFile* obj = new (objStorage) pelk::ObjectFile();
  try {
    obj->load(f);
  } catch (const pelk::ObjectFileError& e) {
    std::fprintf(stderr, "a.obj:%d:%d: %s\n", e.at.line, e.at.column, e.text);
    check(false, "pelkc: wrote an a.obj that the object-file reader refuses");
  }
  obj->~ObjectFile();
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Result quiet = compile(data, size, false);
  const Result warned = compile(data, size, true);
  check(quiet.status == warned.status && quiet.out == warned.out && quiet.object == warned.object,
        "pelkc: the warnings changed standard output, a.obj or the status");
  if (warned.status == 0) checkObject();
  return 0;
}
