// The driver's own parts: the names of PROG's files, its command line, and the one JSON list it
// makes of every stage's messages.
#include <gtest/gtest.h>

#include <string>

#include "driver/driver.h"
#include "driver/files.h"
#include "tests/support/capture.h"

namespace pelk {
namespace {

// programPaths drops a final .pelk from the source's name and puts the four suffixes on what is
// left. The ending counts just in the last part of the path, and when something stands before it
// there: a.pelk/b keeps its directory's name, and .pelk and dir/.pelk stay whole, so .pelk gives
// .pelk.obj. One ending goes, not two: x.pelk.pelk gives x.pelk.obj.
TEST(Driver, FilesGoBesideTheSourceUnderItsName) {
  const struct {
    const char* source;
    const char* prog;  // PROG.obj without the "obj"
  } cases[] = {
      {"prog.pelk", "prog."},         {"sub/dir/x.pelk", "sub/dir/x."},
      {"/abs/x.pelk", "/abs/x."},     {"x.txt", "x.txt."},
      {".pelk", ".pelk."},            {"a.pelk/b", "a.pelk/b."},
      {"-", "-."},                    {"x.pelk.pelk", "x.pelk."},
      {"dir/.pelk", "dir/.pelk."},    {"my dir/a\nb.pelk", "my dir/a\nb."},
  };
  for (const auto& c : cases) {
    const ProgramPaths paths = programPaths(c.source);
    const std::string prog = c.prog;
    // The indexes fix the order of the array as well as the names: obj, s, kiv, lis.
    EXPECT_EQ(paths[0], prog + "obj") << c.source;
    EXPECT_EQ(paths[1], prog + "s") << c.source;
    EXPECT_EQ(paths[2], prog + "kiv") << c.source;
    EXPECT_EQ(paths[3], prog + "lis") << c.source;
  }
}

// Runs parseDriverLine on the words; the status, and what went to each stream.
struct Parsed {
  // -1 when the run is to go ahead, 0 when the help or the version ended the command line, 2 for a
  // usage error.
  int status;
  DriverLine line;
  std::string out, err;
};

Parsed parse(std::initializer_list<const char*> words) {
  // Word 0 stands for the program's name, as in main. The words are string literals, so a pointer
  // to one of them stays good after this vector is gone. No null pointer follows the last word:
  // the count is the bound.
  std::vector<const char*> argv{"pelk"};
  argv.insert(argv.end(), words);
  Parsed p{};
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  p.status = parseDriverLine(static_cast<int>(argv.size()), argv.data(), p.line, out, err);
  // Read before the streams are closed, since closing a tmpfile deletes it.
  p.out = pelktest::contents(out);
  p.err = pelktest::contents(err);
  std::fclose(out);
  std::fclose(err);
  return p;
}

TEST(Driver, TheCommandLine) {
  const struct {
    // A list does not own its words: the array behind it lives as long as cases, because the rows
    // are initialised in place.
    std::initializer_list<const char*> words;
    int status;
    const char* source;  // when the run goes ahead
    const char* error;   // the first line on standard error, for a usage error
  } cases[] = {
      {{"prog.pelk"}, -1, "prog.pelk", ""},
      {{"-x.pelk"}, -1, "-x.pelk", ""},  // a name in .pelk is a source
      {{"--", "-x"}, -1, "-x", ""},
      {{"-"}, -1, "-", ""},
      {{"--", "--show"}, -1, "--show", ""},
      {{"-x"}, 2, nullptr, "pelk: error: unknown option '-x'"},
      {{"-fdiagnostics-format=xml", "p.pelk"}, 2, nullptr,
       "pelk: error: unknown option '-fdiagnostics-format=xml'"},
      {{"a.pelk", "b.pelk"}, 2, nullptr, "pelk: error: more than one source: 'b.pelk'"},
      {{""}, 2, nullptr, "pelk: error: the source's name is empty"},
      {{"-w", "--show"}, 2, nullptr, "pelk: error: no source given"},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.words);
    const std::string first = *c.words.begin();
    EXPECT_EQ(p.status, c.status) << first;
    if (c.status < 0) {
      EXPECT_STREQ(p.line.source, c.source) << first;
    }
    if (c.status == 2) {
      EXPECT_EQ(p.err.substr(0, p.err.find('\n')), c.error) << first;
      // A usage error is followed on standard error by the text that --help prints on standard
      // output. If there were no line feed at all, npos + 1 would be 0 and the whole text would be
      // compared, which fails.
      EXPECT_EQ(p.err.substr(p.err.find('\n') + 1), parse({"--help"}).out) << first;
    }
    EXPECT_EQ(p.out, "") << first;
  }
}

TEST(Driver, OptionsAreTakenBeforeAndAfterTheSource) {
  const Parsed p = parse({"-w", "p.pelk", "--show", "-Werror", "-fdiagnostics-format=json",
                          "-fdiagnostics-color=never"});
  ASSERT_EQ(p.status, -1);
  EXPECT_TRUE(p.line.show);
  EXPECT_FALSE(p.line.run.messages.warnings);
  EXPECT_TRUE(p.line.run.messages.warningsAreErrors);
  EXPECT_EQ(p.line.run.messages.format, DiagnosticFormat::Json);
  EXPECT_EQ(p.line.line.color, ColorWhen::Never);
}

TEST(Driver, HelpAndVersionEndTheCommandLine) {
  // -x alone is a usage error with status 2, so status 0 shows that the words after --version are
  // not looked at.
  const Parsed version = parse({"--version", "-x"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("pelk (Pelk tool chain) ") + VERSION + "\n");
  const Parsed help = parse({"--help", "-x"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.substr(0, help.out.find('\n')), "Usage: pelk [OPTION]... PROG.pelk");
  EXPECT_EQ(help.err, "");
}

std::string jsonList(const DiagnosticList& list) {
  return pelktest::written([&](std::FILE* f) { renderJsonList(f, list); });
}

TEST(Driver, EveryStagesMessagesMakeOneJsonList) {
  DiagnosticList list;
  EXPECT_EQ(jsonList(list), "[]\n");

  Diagnostic warning;
  warning.severity = Severity::Warning;
  warning.file = "p.pelk";
  warning.at = {2, 5, 3};
  warning.text = "cnt is not declared";
  warning.sourceLine = "(+ (cnt 1))";
  Diagnostic note;
  note.severity = Severity::Note;
  note.file = "p.pelk";
  note.at = {1, 1, 1};
  note.text = "main begins here";
  warning.notes = {&note, 1};
  list.report(warning, "pelkc");
  // With no severity, file or place set, it is listed as an error with empty locations.
  Diagnostic run;
  run.text = "out of memory";
  list.report(run, "kivasm");  // about the run: it keeps the program that reported it
  EXPECT_EQ(jsonList(list),
            "[{\"kind\": \"warning\", \"message\": \"cnt is not declared\", \"children\": "
            "[{\"kind\": \"note\", \"message\": \"main begins here\", \"children\": [], "
            "\"column-origin\": 1, \"locations\": [{\"caret\": {\"file\": \"p.pelk\", \"line\": 1, "
            "\"display-column\": 1, \"byte-column\": 1, \"column\": 1}}]}], \"column-origin\": 1, "
            "\"locations\": [{\"caret\": {\"file\": \"p.pelk\", \"line\": 2, \"display-column\": 5, "
            "\"byte-column\": 5, \"column\": 5}, \"finish\": {\"file\": \"p.pelk\", \"line\": 2, "
            "\"display-column\": 7, \"byte-column\": 7, \"column\": 7}}]}, "
            "{\"kind\": \"error\", \"message\": \"out of memory\", \"children\": [], "
            "\"column-origin\": 1, \"locations\": [], \"program\": \"kivasm\"}]\n");
}

}  // namespace
}  // namespace pelk
