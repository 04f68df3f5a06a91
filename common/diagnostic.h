// Messages as data: what a program tells its user besides its output, with the place in the input
// it is about. The libraries build a Diagnostic and hand it to a Reporter; the Reporter renders it
// at the edge, as gcc and clang write theirs:
//
//   u.pelk:3:17: warning: count is not declared: it is left out
//       3 |       (sys 1 (+ count 1))))
//         |                 ^~~~~
//         = fix: declare it before its first use: (let count) for a global
//
// or as one JSON list of objects in gcc's shape (-fdiagnostics-format=json), and can hand each one
// on as data as well (to the playground, the driver or a test).
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/out.h"

namespace pelk {

enum class Severity : unsigned char { Error, Warning, Note };

// The word a message shows for its severity: "error", "warning", "note".
const char* severityName(Severity s);

// A place in an input. Line and column count from 1, the column in bytes as gcc counts it; the
// message is about `length` bytes from there (the caret and the tildes after it). Line 0: the
// message is about no place in the input (a file, the run). Column 0: about the whole line, shown
// without a caret.
struct Place {
  int line = 0;
  int column = 0;
  int length = 1;
};

struct Diagnostic {
  Severity severity = Severity::Error;
  // The input as messages name it ("prog.pelk", "<stdin>"); nullptr: the message is about the run,
  // and the program's name stands in its place ("pelkc: error: ...").
  const char* file = nullptr;
  Place at;
  std::string_view text;        // one sentence or more, without a line break
  // The text of line at.line without its line end, echoed with a caret under the place whenever
  // at.column is above 0 (an empty view is an empty line).
  std::string_view sourceLine;
  std::string_view fix;         // how to fix it, when that is plain; empty: none
  std::span<const Diagnostic> notes;  // further places it points to, each a Note
};

// How messages are shown: the command line's -w, -Werror, -fdiagnostics-format and, resolved for
// the stream they go to, -fdiagnostics-color.
enum class DiagnosticFormat : unsigned char { Text, Json };

struct MessageOptions {
  bool warnings = true;            // false: -w, no warnings at all
  bool warningsAreErrors = false;  // -Werror: each warning is shown and counted as an error
  DiagnosticFormat format = DiagnosticFormat::Text;
  bool color = false;              // SGR escapes in the text form
  bool flushEachMessage = true;    // false: messages wait in the Reporter's buffer until the end
};

// Whoever wants the messages as data, each with the program that reported it. The Diagnostic and
// what it points to live only during the call: a sink that keeps them copies them.
class DiagnosticSink {
 public:
  virtual ~DiagnosticSink() = default;
  virtual void report(const Diagnostic& d, const char* program) = 0;
};

// A Diagnostic copied whole, for sinks that keep what they are given.
struct StoredDiagnostic {
  Severity severity = Severity::Error;
  std::string file;  // empty: about the run (no input is named by the empty name)
  Place at;
  std::string text, sourceLine, fix;
  std::vector<StoredDiagnostic> notes;
  std::string program;  // the program that reported it

  static StoredDiagnostic of(const Diagnostic& d, const char* program);
};

// A sink that keeps every message, in the order reported.
class DiagnosticList : public DiagnosticSink {
 public:
  void report(const Diagnostic& d, const char* program) override {
    items.push_back(StoredDiagnostic::of(d, program));
  }

  std::vector<StoredDiagnostic> items;
};

// The line a Reporter echoed last, and how many bytes at its start are plain text. Within one run
// a line is known by its input, its number and where its text lies: a run that points at one long
// line in many messages scans it once.
struct EchoedLine {
  const char* file = nullptr;
  int line = 0;
  std::string_view text;
  std::size_t plainPrefix = 0;
};

// Renders each message to a stream, in the text form or as JSON, applies -w and -Werror, counts
// what it reported, and hands each message on to `also` (nullptr: nobody) after applying them.
class Reporter {
 public:
  Reporter(const char* program, std::FILE* stream, const MessageOptions& options,
           DiagnosticSink* also = nullptr);
  ~Reporter() { finish(); }
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  // Whether warnings are reported at all: a caller may skip working one out when they are not.
  bool wantsWarnings() const { return options_.warnings; }
  // Shows and counts one message. A warning is dropped under -w and becomes an error under
  // -Werror; its notes follow it. A message that echoes a line of the same input and number, its
  // text where the last echoed one lay and as long, echoes the same text.
  void report(const Diagnostic& d);
  int errors() const { return errors_; }
  int warnings() const { return warnings_; }
  // -Werror turned a warning into an error: the run fails.
  bool warningsFailed() const { return warningBecameError_; }
  // Ends the JSON list ("[]" when nothing was reported) and hands on what waits. Called by the
  // destructor; once is enough.
  void finish();

  const char* program() const { return program_; }

 private:
  void flush();

  const char* program_;
  std::FILE* stream_;
  // The messages are written through it: one takes one write to stream_, and messages that may
  // wait take one write for many.
  Out out_;
  MessageOptions options_;
  DiagnosticSink* also_;
  int errors_ = 0, warnings_ = 0;
  bool warningBecameError_ = false;
  bool jsonOpen_ = false, finished_ = false;
  EchoedLine echoedLast_;
};

// The renderers, for callers that hold messages of their own (the playground, the driver).
void renderText(std::FILE* to, const char* program, const Diagnostic& d, bool color);
// One message as a JSON object, notes among its children, without a line end.
void renderJson(std::FILE* to, const char* program, const Diagnostic& d);
// A stored message seen as a Diagnostic again; `notes` holds its notes' views while it is used.
Diagnostic viewOf(const StoredDiagnostic& s, std::vector<Diagnostic>& notes);

}  // namespace pelk
