// Fuzz target for the front end: three whole runs with the input as the Pelk source, one with the
// warnings, one without (-w) and one with -Werror. A run must end with status 0 and an a.obj, or
// with status 1, one of the front end's messages as its last line and no a.obj. The warnings
// change nothing but standard error, where every message is about a real place of the source (its
// line echoed as it stands, its column within it) or about the run, and the text is exactly the
// messages rendered; -Werror fails a run that warns, without an a.obj and with the same standard
// output. The code generator's object-file reader must take every a.obj written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/objread.h"
#include "compile/compiler.h"
#include "fuzz/harness.h"

namespace {

using namespace pelkfuzz;

constexpr const char* messages[] = {
    "source too long", "token too long", "unexpected end of input", "expect (", "unknown keyword",
    "redefine global var", "unknow op", "out of memory", "symtab overflow", "bad name", nullptr};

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

// The text of line n (from 1) of the source, as messages echo it: without its line feed and a
// carriage return before it; nullptr past the last line.
bool lineOf(std::string_view source, int n, std::string_view& text) {
  std::size_t at = 0;
  for (int k = 1; k < n; ++k) {
    at = source.find('\n', at);
    if (at == std::string_view::npos) return false;
    ++at;
  }
  std::size_t end = source.find('\n', at);
  const bool lineFeed = end != std::string_view::npos;
  if (!lineFeed) end = source.size();
  if (lineFeed && end > at && source[end - 1] == '\r') --end;
  text = source.substr(at, end - at);
  return true;
}

// A message is about the run (no file, an error or a note) or about a place of the source: a line
// of it, echoed as it stands, and a column within it or just past its end.
bool isPlaced(const pelk::StoredDiagnostic& d, std::string_view source) {
  if (d.file.empty()) return d.program == "pelkc" && d.at.line == 0;
  if (d.file != "<stdin>" || d.at.line < 0 || d.text.empty()) return false;
  if (d.at.line == 0) return true;
  std::string_view line;
  if (!lineOf(source, d.at.line, line)) return false;
  if (d.at.column == 0) return true;
  // A source too long is read only in part, and so is its line where it is cut.
  const bool cut = source.size() > pelkc::MAX_SOURCE && line.starts_with(d.sourceLine);
  return (d.sourceLine == line || cut) &&
         d.at.column <= static_cast<int>(d.sourceLine.size()) + 1 && d.at.length >= 1;
}

// Every message placed, warnings only when they are asked for, notes only as notes; and standard
// error exactly the messages rendered.
bool isDiagnostics(const pelk::DiagnosticList& kept, std::string_view err, std::string_view source,
                   bool warnings) {
  std::FILE* f = std::tmpfile();
  bool ok = f != nullptr;
  for (const pelk::StoredDiagnostic& d : kept.items) {
    ok = ok && isPlaced(d, source) && (warnings || d.severity != pelk::Severity::Warning);
    for (const pelk::StoredDiagnostic& n : d.notes)
      ok = ok && isPlaced(n, source) && n.severity == pelk::Severity::Note;
    std::vector<pelk::Diagnostic> notes;
    if (f) pelk::renderText(f, "pelkc", pelk::viewOf(d, notes), false);
  }
  if (!f) return false;
  std::string rendered(static_cast<std::size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  ok = ok && std::fread(rendered.data(), 1, rendered.size(), f) == rendered.size();
  std::fclose(f);
  return ok && rendered == err;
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
  bool warned;  // a warning was reported
};

Result compile(const std::uint8_t* data, std::size_t size, bool warnings, bool werror) {
  startRun();
  Input in(data, size);
  Capture out, err;
  pelk::DiagnosticList kept;
  pelkc::Compiler* compiler = new (storage) pelkc::Compiler();
  Result r;
  r.status = compiler->run(pelk::Run{.in = in.file(),
                                     .out = out.file(),
                                     .err = err.file(),
                                     .messages = {.warnings = warnings, .warningsAreErrors = werror},
                                     .collect = &kept});
  compiler->~Compiler();
  r.out = out.text();
  r.err = err.text();
  checkStatus(r.status, "pelkc");
  const bool failed = r.status == 1;
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  check(failed != exists("a.obj"), "pelkc: a.obj after a failure, or none after success");
  check(isDiagnostics(kept, r.err, source, warnings), "pelkc: a message is not as it should be");
  r.warned = false;
  for (const pelk::StoredDiagnostic& d : kept.items)
    r.warned = r.warned || d.severity == pelk::Severity::Warning;
  // Under -Werror a run that warns fails without an error line: the caller compares it with the
  // run that only warns.
  check(failed == isErrorLine(lastLine(r.out)) || (werror && failed),
        "pelkc: status and last line disagree");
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
  const Result quiet = compile(data, size, false, false);
  const Result warned = compile(data, size, true, false);
  check(quiet.status == warned.status && quiet.out == warned.out && quiet.object == warned.object,
        "pelkc: the warnings changed standard output, a.obj or the status");
  if (warned.status == 0) checkObject();
  const Result strict = compile(data, size, true, true);
  check(strict.out == warned.out, "pelkc: -Werror changed standard output");
  check(strict.status == (warned.warned ? 1 : warned.status) &&
            (strict.status == 1 || strict.object == warned.object),
        "pelkc: -Werror and the warnings disagree");
  return 0;
}
