// The command line the three programs share: options into a Run, the operand, usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cmdline.h"
#include "tests/support/capture.h"

namespace pelk {
namespace {

// The two tools differ in what the tests rely on: kAssembler takes -l and may have "-" as its -o
// value, while kCompiler knows no -l and refuses -o -, with its last field, "the lists", ending up
// in the message.
constexpr Tool kAssembler = {"kivasm", "Assembles.", "write the object code to FILE", true};
constexpr Tool kCompiler = {"pelkc", "Compiles.", "write the object file to FILE", false,
                            "the lists"};

// The argument vector is gone once parse returns, but its strings are literals, so a name in run
// or line that points into one of them stays valid.
struct Parsed {
  int status;
  Run run;
  CommandLine line;
  std::string out, err;
};

// Puts the tool's name in front as argv[0], so the cases list only what follows it. With outName
// the output goes to that file and p.out stays empty.
Parsed parse(const Tool& tool, std::vector<const char*> args, const char* outName = nullptr) {
  args.insert(args.begin(), tool.name);
  Parsed p{};
  std::FILE* out = outName ? std::fopen(outName, "w") : std::tmpfile();
  std::FILE* err = std::tmpfile();
  // The array holds exactly argc pointers with no null after them, so parsing has to go by the
  // count.
  p.status = parseCommandLine(static_cast<int>(args.size()), args.data(), tool, p.run, p.line,
                              out, err);
  // A stream opened with "w" cannot be read back, so only the temporary one is. Reading must come
  // before fclose, which deletes a temporary file.
  if (!outName) p.out = pelktest::contents(out);
  p.err = pelktest::contents(err);
  std::fclose(out);
  std::fclose(err);
  return p;
}

// Turns a null name into visible text, so that EXPECT_EQ compares characters rather than pointers
// and no std::string is built from null.
std::string str(const char* s) { return s ? s : "(none)"; }

// A null input or output stands for the standard stream. A later -o replaces an earlier one, so
// "-o p.kiv -o -" ends at null again; "./-" reaches a file really called "-", and "--" makes
// "-x.s" an operand.
TEST(CommandLine, OptionsAndOperand) {
  const struct {
    std::vector<const char*> args;
    const char *input, *output, *listing;
    bool warnings;
  } cases[] = {
      {{}, nullptr, nullptr, "a.lis", true},
      {{"-"}, nullptr, nullptr, "a.lis", true},
      {{"p.s"}, "p.s", nullptr, "a.lis", true},
      {{"-w", "-o", "p.kiv", "-l", "p.lis", "p.s"}, "p.s", "p.kiv", "p.lis", false},
      {{"p.s", "-op.kiv", "-lp.lis"}, "p.s", "p.kiv", "p.lis", true},
      {{"--", "-x.s"}, "-x.s", nullptr, "a.lis", true},
      {{"-o", "p.kiv", "-o", "-"}, nullptr, nullptr, "a.lis", true},
      {{"-o-", "./-"}, "./-", nullptr, "a.lis", true},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(kAssembler, c.args);
    // -1 means that the line was accepted and the run can go on; 0, 1 and 2 in the tests below are
    // final statuses.
    EXPECT_EQ(p.status, -1);
    EXPECT_EQ(str(p.line.input), str(c.input));
    EXPECT_EQ(str(p.run.outputName), str(c.output));
    EXPECT_EQ(str(p.run.listingName), str(c.listing));
    EXPECT_EQ(p.run.messages.warnings, c.warnings);
    EXPECT_EQ(p.out + p.err, "");
  }
}

// Where options contradict each other the last one wins, and -fdiagnostics-color without a value
// counts as always.
TEST(CommandLine, MessageOptions) {
  const struct {
    std::vector<const char*> args;
    bool werror;
    DiagnosticFormat format;
    ColorWhen color;
  } cases[] = {
      {{}, false, DiagnosticFormat::Text, ColorWhen::Auto},
      {{"-Werror"}, true, DiagnosticFormat::Text, ColorWhen::Auto},
      {{"-fdiagnostics-format=json"}, false, DiagnosticFormat::Json, ColorWhen::Auto},
      {{"-fdiagnostics-format=json", "-fdiagnostics-format=text"}, false, DiagnosticFormat::Text,
       ColorWhen::Auto},
      {{"-fdiagnostics-color"}, false, DiagnosticFormat::Text, ColorWhen::Always},
      {{"-fdiagnostics-color=never"}, false, DiagnosticFormat::Text, ColorWhen::Never},
      {{"-fno-diagnostics-color", "-fdiagnostics-color=always"}, false, DiagnosticFormat::Text,
       ColorWhen::Always},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(kCompiler, c.args);
    EXPECT_EQ(p.status, -1);
    EXPECT_EQ(p.run.messages.warningsAreErrors, c.werror);
    EXPECT_EQ(p.run.messages.format, c.format);
    EXPECT_EQ(p.line.color, c.color);
  }
  EXPECT_EQ(parse(kCompiler, {"-fdiagnostics-format=xml"}).status, 2);
  EXPECT_EQ(parse(kCompiler, {"-fdiagnostics-color=sometimes"}).status, 2);
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  // The unknown -x after --help goes unreported, since parsing has already stopped there.
  const Parsed help = parse(kAssembler, {"-w", "--help", "-x"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.out.starts_with("Usage: kivasm [OPTION]... [FILE]\nAssembles.\n"));
  EXPECT_NE(help.out.find("  -l FILE    write the listing to FILE instead of a.lis\n"),
            std::string::npos);
  EXPECT_EQ(parse(kCompiler, {"--help"}).out.find("-l FILE"), std::string::npos);
  const Parsed version = parse(kCompiler, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("pelkc (Pelk tool chain) ") + VERSION + "\n");
}

// A usage error says what is wrong as a message about the run and then, in the text form, shows
// the usage; the first of a usage error, --help and --version decides.
TEST(CommandLine, UsageErrorsExit2WithTheUsageOnStandardError) {
  const struct {
    const Tool& tool;
    std::vector<const char*> args;
    const char* message;
  } cases[] = {
      {kAssembler, {"-x"}, "kivasm: error: unknown option '-x'\n"},
      {kCompiler, {"-l", "p.lis"}, "pelkc: error: unknown option '-l'\n"},
      {kCompiler, {"--helpme"}, "pelkc: error: unknown option '--helpme'\n"},
      {kCompiler, {"-o"}, "pelkc: error: option needs a value: '-o'\n"},
      {kCompiler, {"a.pelk", "b.pelk", "--help"}, "pelkc: error: more than one input file: 'b.pelk'\n"},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.tool, c.args);
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.out, "");
    // The usage is taken from the tool's own --help, so rewording it does not break these cases,
    // but the message and the usage must follow each other with nothing between.
    EXPECT_EQ(p.err, c.message + parse(c.tool, {"--help"}).out);
  }
}

// -o - is standard output where the main output goes by default; elsewhere standard output
// carries something else already, and "-" is refused with a fix, the usage left out.
TEST(CommandLine, StandardOutputAsAFileName) {
  const struct {
    const Tool& tool;
    std::vector<const char*> args;
    const char* message;
  } cases[] = {
      {kCompiler, {"-o", "-"},
       "pelkc: error: cannot write to standard output with -o -: it already carries the lists\n"
       "      = fix: name a file: -o FILE\n"},
      {kAssembler, {"-l-", "p.s"},
       "kivasm: error: cannot write the listing to standard output with -l -: it already carries "
       "the object code and the messages\n"
       "      = fix: name a file: -l FILE\n"},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.tool, c.args);
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, c.message);
  }
}

// -fdiagnostics-format=json anywhere on the line: standard error holds the JSON list alone.
TEST(CommandLine, UsageErrorAsJson) {
  // The format option stands last, yet it governs the error for the first argument. Only -x is
  // reported, although -o - would be refused too.
  const Parsed p = parse(kCompiler, {"-x", "-o", "-", "-fdiagnostics-format=json"});
  EXPECT_EQ(p.status, 2);
  EXPECT_EQ(p.err,
            "[{\"kind\": \"error\", \"message\": \"unknown option '-x'\", \"children\": [], "
            "\"column-origin\": 1, \"locations\": [], \"program\": \"pelkc\"}]\n");
}

// What --help and --version print is checked like every other output.
TEST(CommandLine, HelpThatCannotBeWrittenIsAnError) {
  // /dev/full opens normally and fails only when buffered text is flushed. The status is taken
  // before parse closes the stream, so parseCommandLine itself has to flush and check to return 1.
  for (const char* option : {"--help", "--version"}) {
    const Parsed p = parse(kAssembler, {option}, "/dev/full");
    EXPECT_EQ(p.status, 1) << option;
    EXPECT_EQ(p.err, "kivasm: error: cannot write standard output: No space left on device\n")
        << option;
  }
}

}  // namespace
}  // namespace pelk
