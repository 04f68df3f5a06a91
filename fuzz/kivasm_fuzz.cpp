// Fuzz target for the assembler: one whole run with the input as the assembly text, recording
// what each line became. A run must end with status 0 and object code from the start record to
// the end record, or with status 1 and one of the assembler's messages; either way it leaves
// a.lis. Standard error holds only messages in the compilers' form, an error among them exactly
// when the run failed, and the record of the run agrees with the object code.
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

int runOnce(std::FILE* in, std::FILE* out, std::FILE* err, kivasm::Trace& trace) {
  const pelk::Run r{.in = in, .out = out, .err = err};
  kivasm::Assembler* assembler = new (storage) kivasm::Assembler(r, &trace);
  const int status = assembler->assemble();
  assembler->~Assembler();
  return status;
}

// Takes `prefix` and the digits after it from the front of text.
bool takeNumbered(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') n++;
  if (n == 0) return false;
  text.remove_prefix(n);
  return true;
}

// A message's first line: "<stdin>:LINE[:COLUMN]: KIND: TEXT", "<stdin>: KIND: TEXT" or
// "kivasm: error: TEXT". Sets error when KIND is error.
bool isLocusLine(std::string_view line, bool& error) {
  if (line.starts_with("kivasm: ")) {
    line.remove_prefix(8);
  } else if (line.starts_with("<stdin>: ")) {
    line.remove_prefix(9);
  } else {
    if (!takeNumbered(line, "<stdin>:")) return false;
    takeNumbered(line, ":");
    if (!line.starts_with(": ")) return false;
    line.remove_prefix(2);
  }
  for (std::string_view kind : {"error: ", "warning: ", "note: "}) {
    if (line.starts_with(kind) && line.size() > kind.size()) {
      error = error || kind == "error: ";
      return true;
    }
  }
  return false;
}

// Every line belongs to a message: its first line, the echoed source line, the caret line under
// it, or the fix. Tells whether one of them is an error.
bool onlyMessages(std::string_view text, bool& error) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (isLocusLine(line, error)) continue;
    std::size_t blanks = 0;
    while (blanks < line.size() && line[blanks] == ' ') blanks++;
    std::string_view rest = line.substr(blanks);
    if (rest.starts_with("= fix: ")) continue;
    if (rest.starts_with("| ")) {
      rest.remove_prefix(2);
      if (rest.find_first_not_of(' ') != std::string_view::npos &&
          rest[rest.find_first_not_of(' ')] == '^')
        continue;
      return false;
    }
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') digits++;
    if (digits == 0 || !rest.substr(digits).starts_with(" | ")) return false;
  }
  return true;
}

// The object code's records each have a mnemonic line and a last-operand line among the lines
// read.
bool traceAgrees(const kivasm::Trace& trace, std::string_view code, int status) {
  for (const kivasm::Trace::Lines& r : trace.recordLines) {
    if (r.first < 0 || r.first > r.last) return false;
    if (static_cast<std::size_t>(r.last) >= trace.lineAddresses.size()) return false;
  }
  if (status != 0) return true;
  std::size_t lines = 0;
  for (char c : code) lines += c == '\n' ? 1 : 0;
  return trace.recordLines.size() + 2 == lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startRun();
  Input in(data, size);
  Capture out, err;
  kivasm::Trace trace;
  const int status = runOnce(in.file(), out.file(), err.file(), trace);
  checkStatus(status, "kivasm");
  check(exists("a.lis"), "kivasm: no a.lis");
  const std::string_view code = out.text();
  if (status == 0)
    check(code.starts_with("a ") && code.ends_with("\ne\n"), "kivasm: object code not whole");
  else
    check(isMessage(code), "kivasm: a failed run without one of its messages");
  bool error = false;
  check(onlyMessages(err.text(), error), "kivasm: a line on standard error belongs to no message");
  check(error == (status != 0), "kivasm: an error on standard error, or none, against the status");
  check(traceAgrees(trace, code, status), "kivasm: the trace does not agree with the object code");
  return 0;
}
