#include "common/diagnostic.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/out.h"
#include "common/words.h"

namespace pelk {

namespace {

// The escapes gcc uses for the parts of a message, with the erase to the line's end after each.
constexpr const char* COLOR_END = "\33[m\33[K";
constexpr const char* COLOR_LOCUS = "\33[01m\33[K";
constexpr const char* COLOR_CARET = "\33[01;32m\33[K";
constexpr const char* COLOR_FIX = "\33[32m\33[K";

const char* severityColor(Severity s) {
  switch (s) {
    case Severity::Error: return "\33[01;31m\33[K";
    case Severity::Warning: return "\33[01;35m\33[K";
    case Severity::Note: return "\33[01;36m\33[K";
  }
  return "";
}

// Echoed source lines show a tab as blanks up to the next multiple of this, as gcc does.
constexpr int TAB_STOP = 8;

constexpr char HEX[] = "0123456789abcdef";

// `count` copies of c (none when count is 0 or less).
void repeat(Out& to, char c, int count) {
  for (; count > 0; count -= static_cast<int>(Out::MOST_ROOM)) {
    const std::size_t n = std::min(static_cast<std::size_t>(count), Out::MOST_ROOM);
    char* o = to.room(n);
    std::memset(o, c, n);
    to.done(o + n);
  }
}
// The gutter: the line number right-aligned in this many columns, then " | ".
constexpr int GUTTER_DIGITS = 5;

// The length of the UTF-8 sequence that begins at p (at most `left` bytes), or 0 when the bytes
// there are no valid sequence.
int utf8Length(const unsigned char* p, std::size_t left) {
  const unsigned char c = p[0];
  const int n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
              : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0 || static_cast<std::size_t>(n) > left) return 0;
  for (int k = 1; k < n; ++k)
    if ((p[k] & 0xC0) != 0x80) return 0;
  if (n == 3 && ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))) return 0;
  if (n == 4 && ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))) return 0;
  return n;
}

// One echoed line: each byte as it is shown and the display columns it takes, so that the caret
// line can be put under it. Control bytes and bytes that are no valid UTF-8 show as "<xx>", as
// gcc's -fdiagnostics-escape-format=bytes shows them.
class LineDisplay {
 public:
  explicit LineDisplay(std::string_view line) : line_(line), plainPrefix_(plainRun(0)) {}
  // The line again, its plain start known from an earlier display of the same text.
  LineDisplay(std::string_view line, std::size_t plainPrefix)
      : line_(line), plainPrefix_(plainPrefix) {}
  std::size_t plainPrefix() const { return plainPrefix_; }

  // Writes the line as shown. The bytes shown as they are go out a run at a time.
  void print(Out& to) const {
    int column = static_cast<int>(plainPrefix_);
    std::size_t run = 0;  // where the bytes not yet written begin
    for (std::size_t i = plainPrefix_; i < line_.size();) {
      const std::size_t plain = plainRun(i);
      column += static_cast<int>(plain);
      i += plain;
      if (i == line_.size()) break;
      const auto* p = reinterpret_cast<const unsigned char*>(line_.data()) + i;
      const int n = sequence(i);
      if (*p == '\t' || n == 0) {
        to.write(line_.data() + run, i - run);
        if (*p == '\t') {
          const int next = (column / TAB_STOP + 1) * TAB_STOP;
          repeat(to, ' ', next - column);
          column = next;
        } else {
          const char escaped[] = {'<', HEX[*p >> 4], HEX[*p & 15], '>'};
          to.write(escaped, sizeof escaped);
          column += 4;
        }
        run = i + 1;
      } else {
        ++column;
      }
      i += n == 0 ? 1 : static_cast<std::size_t>(n);
    }
    to.write(line_.data() + run, line_.size() - run);
  }

  // The display columns of bytes [0, byte): where the byte at `byte` is shown; bytes past the
  // line's end take one column each.
  int columnOf(std::size_t byte) const {
    if (byte <= plainPrefix_) return static_cast<int>(byte);
    int column = static_cast<int>(plainPrefix_);
    std::size_t i = plainPrefix_;
    for (; i < byte && i < line_.size();) {
      const std::size_t plain = std::min(plainRun(i), byte - i);
      if (plain > 0) {
        column += static_cast<int>(plain);
        i += plain;
        continue;
      }
      const int n = sequence(i);
      column = advance(column, i, n);
      i += n == 0 ? 1 : static_cast<std::size_t>(n);
    }
    return column + static_cast<int>(byte > i ? byte - i : 0);
  }

 private:
  // The bytes from i on that are printable ASCII, each shown as itself in one column: most of a
  // line, passed over without the test for a longer sequence.
  std::size_t plainRun(std::size_t i) const {
    std::size_t j = i;
    // Four words at a time, then one, while all their bytes are plain: a line may be echoed by
    // many messages, and it may be long.
    for (; j + 32 <= line_.size(); j += 32)
      if ((oddBytes(j) | oddBytes(j + 8) | oddBytes(j + 16) | oddBytes(j + 24)) != 0) break;
    for (; j + 8 <= line_.size(); j += 8)
      if (oddBytes(j) != 0) break;
    while (j < line_.size() && static_cast<unsigned char>(line_[j]) - 0x20u < 0x5Fu) ++j;
    return j - i;
  }
  // The eight bytes at j as a word whose top bit of a byte is set when that byte is not printable
  // ASCII (0x20 to 0x7E).
  std::uint64_t oddBytes(std::size_t j) const {
    return ~word::eachBetween(word::at(line_.data() + j), 0x20, 0x7F) & word::TOP_BITS;
  }
  // The length of the shown unit at i: a valid UTF-8 sequence of printable text, or 0 for a byte
  // shown escaped (a tab is a unit of its own, of length 1).
  int sequence(std::size_t i) const {
    const auto* p = reinterpret_cast<const unsigned char*>(line_.data()) + i;
    if (*p == '\t') return 1;
    if (*p < 0x20 || *p == 0x7F) return 0;
    return utf8Length(p, line_.size() - i);
  }
  int advance(int column, std::size_t i, int n) const {
    if (line_[i] == '\t') return (column / TAB_STOP + 1) * TAB_STOP;
    return column + (n == 0 ? 4 : 1);
  }

  std::string_view line_;
  std::size_t plainPrefix_;  // the bytes at the start shown as they are, one column each
};

void printText(Out& to, std::string_view text) { to.write(text.data(), text.size()); }

void colored(Out& to, bool color, const char* escape, const char* text) {
  if (color) to.put(escape);
  to.put(text);
  if (color) to.put(COLOR_END);
}

// "FILE:LINE:COL: " (or less of it), or "PROGRAM: " for a message about the run.
void printLocus(Out& to, const char* program, const Diagnostic& d, bool color) {
  if (color) to.put(COLOR_LOCUS);
  to.append(d.file ? d.file : program, ":");
  if (d.file && d.at.line > 0) {
    to.append(d.at.line, ":");
    if (d.at.column > 0) to.append(d.at.column, ":");
  }
  if (color) to.put(COLOR_END);
  to.put(' ');
}

// The display of the message's line, scanned only when it is not the line echoed last.
LineDisplay displayOf(const Diagnostic& d, EchoedLine* last) {
  if (!last) return LineDisplay(d.sourceLine);
  if (last->file == d.file && last->line == d.at.line && last->text.data() == d.sourceLine.data() &&
      last->text.size() == d.sourceLine.size())
    return LineDisplay(d.sourceLine, last->plainPrefix);
  const LineDisplay line(d.sourceLine);
  *last = {d.file, d.at.line, d.sourceLine, line.plainPrefix()};
  return line;
}

void printCaret(Out& to, const Diagnostic& d, bool color, EchoedLine* last) {
  const LineDisplay line = displayOf(d, last);
  char* g = to.room(DECIMAL_LENGTH + 3);
  g = writeDecimal(g, d.at.line, GUTTER_DIGITS);
  std::memcpy(g, " | ", 3);
  to.done(g + 3);
  line.print(to);
  to.put('\n');
  repeat(to, ' ', GUTTER_DIGITS);
  to.put(" | ");
  // The range ends at the line's end, but the caret is always shown.
  const std::size_t first = static_cast<std::size_t>(d.at.column - 1);
  std::size_t end = first + static_cast<std::size_t>(d.at.length > 1 ? d.at.length : 1);
  if (end > d.sourceLine.size()) end = first < d.sourceLine.size() ? d.sourceLine.size() : first + 1;
  const int from = line.columnOf(first);
  const int until = line.columnOf(end);
  repeat(to, ' ', from);
  if (color) to.put(COLOR_CARET);
  to.put('^');
  repeat(to, '~', until - from - 1);
  if (color) to.put(COLOR_END);
  to.put('\n');
}

void renderText(Out& to, const char* program, const Diagnostic& d, bool color,
                EchoedLine* last) {
  printLocus(to, program, d, color);
  colored(to, color, severityColor(d.severity), severityName(d.severity));
  to.put(": ");
  printText(to, d.text);
  to.put('\n');
  if (d.file && d.at.line > 0 && d.at.column > 0) printCaret(to, d, color, last);
  if (!d.fix.empty()) {
    repeat(to, ' ', GUTTER_DIGITS);
    to.put(" = ");
    colored(to, color, COLOR_FIX, "fix:");
    to.put(' ');
    printText(to, d.fix);
    to.put('\n');
  }
  for (const Diagnostic& note : d.notes) renderText(to, program, note, color, last);
}

void jsonString(Out& to, std::string_view s) {
  to.put('"');
  for (std::size_t i = 0; i < s.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + i;
    const int n = utf8Length(p, s.size() - i);
    if (*p == '"' || *p == '\\') {
      to.print("\\%c", *p);
    } else if (*p < 0x20 || *p == 0x7F || n == 0) {
      // A byte that is no text (or no valid UTF-8) is shown as the character of that number.
      to.print("\\u%04x", *p);
    } else {
      to.write(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
      i += static_cast<std::size_t>(n);
      continue;
    }
    ++i;
  }
  to.put('"');
}

// The display column is where the byte stands in the echoed line: after a tab, further right.
void jsonPosition(Out& to, const Diagnostic& d, int column) {
  to.put("{\"file\": ");
  jsonString(to, d.file);
  to.print(", \"line\": %d", d.at.line);
  if (column > 0) {
    const int display = LineDisplay(d.sourceLine).columnOf(static_cast<std::size_t>(column - 1)) + 1;
    to.print(", \"display-column\": %d, \"byte-column\": %d, \"column\": %d", display,
                 column, column);
  }
  to.put('}');
}

void renderJson(Out& to, const char* program, const Diagnostic& d) {
  to.print("{\"kind\": \"%s\", \"message\": ", severityName(d.severity));
  jsonString(to, d.text);
  to.put(", \"children\": [");
  for (std::size_t i = 0; i < d.notes.size(); ++i) {
    if (i > 0) to.put(", ");
    renderJson(to, program, d.notes[i]);
  }
  to.put("], \"column-origin\": 1, \"locations\": [");
  if (d.file && d.at.line > 0) {
    to.put("{\"caret\": ");
    jsonPosition(to, d, d.at.column);
    if (d.at.column > 0 && d.at.length > 1) {
      to.put(", \"finish\": ");
      jsonPosition(to, d, d.at.column + d.at.length - 1);
    }
    to.put('}');
  }
  to.put(']');
  if (!d.fix.empty()) {
    to.put(", \"fix\": ");
    jsonString(to, d.fix);
  }
  if (!d.file) {
    to.put(", \"program\": ");
    jsonString(to, program);
  }
  to.put('}');
}

}  // namespace

const char* severityName(Severity s) {
  switch (s) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: return "note";
  }
  return "";
}

void renderText(std::FILE* to, const char* program, const Diagnostic& d, bool color) {
  Out text(to);
  renderText(text, program, d, color, nullptr);
}

void renderJson(std::FILE* to, const char* program, const Diagnostic& d) {
  Out json(to);
  renderJson(json, program, d);
}

Reporter::Reporter(const char* program, std::FILE* stream, const MessageOptions& options,
                   DiagnosticSink* also)
    : program_(program), stream_(stream), out_(stream), options_(options), also_(also) {}

void Reporter::report(const Diagnostic& given) {
  Diagnostic d = given;
  if (d.severity == Severity::Warning) {
    if (!options_.warnings) return;
    if (options_.warningsAreErrors) {
      d.severity = Severity::Error;
      warningBecameError_ = true;
    }
  }
  if (d.severity == Severity::Error) ++errors_;
  if (d.severity == Severity::Warning) ++warnings_;
  if (options_.format == DiagnosticFormat::Json) {
    out_.put(jsonOpen_ ? ", " : "[");
    jsonOpen_ = true;
    renderJson(out_, program_, d);
  } else {
    renderText(out_, program_, d, options_.color, &echoedLast_);
  }
  // Each message goes out whole as soon as it is complete, unless it may wait for the end.
  if (options_.flushEachMessage) flush();
  if (also_) also_->report(d, program_);
}

void Reporter::finish() {
  if (!finished_ && options_.format == DiagnosticFormat::Json) out_.put(jsonOpen_ ? "]\n" : "[]\n");
  finished_ = true;
  flush();
}

void Reporter::flush() {
  out_.flush();
  std::fflush(stream_);
}

StoredDiagnostic StoredDiagnostic::of(const Diagnostic& d, const char* program) {
  StoredDiagnostic s;
  s.severity = d.severity;
  if (d.file) s.file = d.file;
  s.at = d.at;
  s.text = d.text;
  s.sourceLine = d.sourceLine;
  s.fix = d.fix;
  s.program = program ? program : "";
  for (const Diagnostic& note : d.notes) s.notes.push_back(of(note, program));
  return s;
}

Diagnostic viewOf(const StoredDiagnostic& s, std::vector<Diagnostic>& notes) {
  notes.clear();
  for (const StoredDiagnostic& note : s.notes) {
    std::vector<Diagnostic> none;
    notes.push_back(viewOf(note, none));  // notes carry no notes of their own
  }
  Diagnostic d;
  d.severity = s.severity;
  d.file = s.file.empty() ? nullptr : s.file.c_str();
  d.at = s.at;
  d.text = s.text;
  d.sourceLine = s.sourceLine;
  d.fix = s.fix;
  d.notes = notes;
  return d;
}

}  // namespace pelk
