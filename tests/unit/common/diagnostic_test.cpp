// Messages as data, rendered: gcc's text form with the caret under the place, its JSON form, and
// what -w and -Werror make of a warning.
#include <gtest/gtest.h>

#include <string>

#include "common/diagnostic.h"
#include "tests/support/capture.h"

namespace pelk {
namespace {

std::string text(const Diagnostic& d, bool color = false) {
  return pelktest::written([&](std::FILE* f) { renderText(f, "pelkc", d, color); });
}

Diagnostic warningAt(int column, int length, std::string_view line) {
  Diagnostic d;
  d.severity = Severity::Warning;
  d.file = "u.pelk";
  d.at = {3, column, length};
  d.text = "count is not declared: it is left out";
  d.sourceLine = line;
  return d;
}

Diagnostic noteAtMain() {
  Diagnostic note;
  note.severity = Severity::Note;
  note.file = "u.pelk";
  note.at = {1, 1, 1};
  note.sourceLine = "(def main";
  note.text = "main begins here";
  return note;
}

TEST(Diagnostic, TheCaretStandsUnderThePlace) {
  const struct {
    int column, length;
    std::string_view line;
    const char* shown;  // the echoed line and the caret line, after the gutter
  } cases[] = {
      {17, 5, "      (sys 1 (+ count 1))))", "      (sys 1 (+ count 1))))\n"
                                               "      |                 ^~~~~\n"},
      {1, 1, "(x", "(x\n      | ^\n"},
      {2, 1, "(x", "(x\n      |  ^\n"},
      {3, 1, "(x", "(x\n      |   ^\n"},                     // past the end: the caret stays
      {2, 9, "(abc", "(abc\n      |  ^~~\n"},                // the range ends at the line's end
      {3, 3, "\t(abc", "        (abc\n      |          ^~~\n"},  // a tab to the next 8 columns
      {3, 1, "a\rb", "a<0d>b\n      |      ^\n"},           // a control byte escaped
      {1, 1, "", "\n      | ^\n"},
  };
  for (const auto& c : cases) {
    const std::string s = text(warningAt(c.column, c.length, c.line));
    const std::string head = "u.pelk:3:" + std::to_string(c.column) +
                             ": warning: count is not declared: it is left out\n    3 | ";
    EXPECT_EQ(s, head + c.shown) << c.line;
  }
}

// The plain bytes of a line are passed over many at a time: a byte shown escaped is found at any
// place, and the caret after it moves on by the escape's width.
TEST(Diagnostic, AnEscapedByteAnywhereInALongLine) {
  constexpr int LENGTH = 100;
  for (const char odd : {'\x01', '\x7f', '\x80'}) {
    const std::string escaped = odd == '\x01' ? "<01>" : odd == '\x7f' ? "<7f>" : "<80>";
    for (int at = 0; at < LENGTH - 1; ++at) {
      std::string line(LENGTH, 'a');
      line[static_cast<std::size_t>(at)] = odd;
      std::string shown = line;
      shown.replace(static_cast<std::size_t>(at), 1, escaped);
      shown += "\n      | " + std::string(LENGTH - 1 + escaped.size() - 1, ' ') + "^\n";
      const std::string s = text(warningAt(LENGTH, 1, line));
      EXPECT_EQ(s.substr(s.find("| ") + 2), shown) << "byte " << at;
    }
  }
}

TEST(Diagnostic, PlacesWithoutColumnOrLineAndTheFix) {
  Diagnostic d = warningAt(0, 1, "ignored");
  EXPECT_EQ(text(d), "u.pelk:3: warning: count is not declared: it is left out\n");
  d.at.line = 0;
  EXPECT_EQ(text(d), "u.pelk: warning: count is not declared: it is left out\n");
  d.file = nullptr;
  d.severity = Severity::Error;
  d.text = "cannot write standard output: Broken pipe";
  d.fix = "nothing";
  EXPECT_EQ(text(d), "pelkc: error: cannot write standard output: Broken pipe\n      = fix: nothing\n");
}

TEST(Diagnostic, NotesFollowAndColourOnlyWhenAsked) {
  const Diagnostic note = noteAtMain();
  Diagnostic d = warningAt(2, 1, "(x");
  d.notes = {&note, 1};
  EXPECT_EQ(text(d),
            "u.pelk:3:2: warning: count is not declared: it is left out\n    3 | (x\n      |  ^\n"
            "u.pelk:1:1: note: main begins here\n    1 | (def main\n      | ^\n");
  EXPECT_EQ(text(d).find('\33'), std::string::npos);
  const std::string colored = text(d, true);
  EXPECT_NE(colored.find("\33[01;35m\33[Kwarning\33[m\33[K"), std::string::npos);
  EXPECT_NE(colored.find("\33[01;32m\33[K^\33[m\33[K"), std::string::npos);
}

struct Reported {
  std::string stream;
  DiagnosticList kept;
  int errors = 0, warnings = 0;
  bool failed = false;
};

Reported reportAll(const MessageOptions& options, std::initializer_list<Diagnostic> all) {
  Reported r;
  std::FILE* f = std::tmpfile();
  {
    Reporter reporter("pelkc", f, options, &r.kept);
    for (const Diagnostic& d : all) reporter.report(d);
    r.errors = reporter.errors();
    r.warnings = reporter.warnings();
    r.failed = reporter.warningsFailed();
  }
  r.stream = pelktest::contents(f);
  std::fclose(f);
  return r;
}

TEST(Reporter, DashWDropsWarningsAndWerrorMakesThemErrors) {
  const Diagnostic w = warningAt(2, 1, "(x");
  Reported r = reportAll({.warnings = false}, {w});
  EXPECT_EQ(r.stream, "");
  EXPECT_TRUE(r.kept.items.empty());
  r = reportAll({.warningsAreErrors = true}, {w});
  EXPECT_TRUE(r.stream.starts_with("u.pelk:3:2: error: count")) << r.stream;
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.warnings, 0);
  EXPECT_TRUE(r.failed);
  ASSERT_EQ(r.kept.items.size(), 1u);
  EXPECT_EQ(r.kept.items[0].severity, Severity::Error);
  EXPECT_EQ(r.kept.items[0].program, "pelkc");
}

TEST(Reporter, JsonIsOneListInGccsShape) {
  EXPECT_EQ(reportAll({.format = DiagnosticFormat::Json}, {}).stream, "[]\n");
  Diagnostic w = warningAt(17, 5, "      (sys 1 (+ count 1))))");
  w.text = "say \"hi\"\\\t";
  Diagnostic run;
  run.text = "out of memory";
  EXPECT_EQ(reportAll({.format = DiagnosticFormat::Json}, {w, run}).stream,
            "[{\"kind\": \"warning\", \"message\": \"say \\\"hi\\\"\\\\\\u0009\", \"children\": [], "
            "\"column-origin\": 1, \"locations\": [{\"caret\": {\"file\": \"u.pelk\", \"line\": 3, "
            "\"display-column\": 17, \"byte-column\": 17, \"column\": 17}, \"finish\": {\"file\": "
            "\"u.pelk\", \"line\": 3, \"display-column\": 21, \"byte-column\": 21, \"column\": 21}}]}"
            ", {\"kind\": \"error\", \"message\": \"out of memory\", \"children\": [], "
            "\"column-origin\": 1, \"locations\": [], \"program\": \"pelkc\"}]\n");
}

TEST(Reporter, KeptMessagesRenderAsTheOriginals) {
  const Diagnostic note = noteAtMain();
  Diagnostic d = warningAt(2, 1, "(x");
  d.notes = {&note, 1};
  d.fix = "declare it";
  const Reported r = reportAll({}, {d});
  std::vector<Diagnostic> notes;
  EXPECT_EQ(text(viewOf(r.kept.items[0], notes)), r.stream);
}

// A Reporter scans a line once for all the messages that echo it, and knows a line by its input,
// its number and where its text lies: a line of a reused buffer, under another number, is scanned
// again.
TEST(Reporter, ALineEchoedAgainShowsAsItDidFirst) {
  std::string buffer = std::string(60, 'a') + "\x01" + std::string(40, 'b');
  const Diagnostic first = warningAt(5, 2, buffer);
  const Diagnostic again = warningAt(70, 3, buffer);
  const std::string alone = text(first) + text(again);
  EXPECT_EQ(reportAll({}, {first, again}).stream, alone);

  const std::string firstLine = "(x  x)", nextLine = "(x\tyz)";  // as long as each other
  const auto onLine4 = [](std::string_view line) {
    Diagnostic d = warningAt(4, 1, line);
    d.at.line = 4;
    return d;
  };
  const std::string shown = pelktest::written([&](std::FILE* f) {
    Reporter reporter("pelkc", f, {});
    buffer = firstLine;
    reporter.report(warningAt(4, 1, buffer));
    buffer = nextLine;
    reporter.report(onLine4(buffer));
  });
  EXPECT_EQ(shown, text(warningAt(4, 1, firstLine)) + text(onLine4(nextLine)));
  EXPECT_EQ(shown.substr(shown.find("    4 | ")),
            "    4 | (x      yz)\n      |         ^\n");
}

}  // namespace
}  // namespace pelk
