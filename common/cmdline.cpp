#include "common/cmdline.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace pelk {

namespace {

void printHelp(std::FILE* to, const Tool& tool) {
  std::fprintf(to, "Usage: %s [OPTION]... [FILE]\n%s\n\n", tool.name, tool.purpose);
  std::fprintf(to, "Options:\n  -o FILE    %s\n", tool.outputHelp);
  if (tool.listing) std::fprintf(to, "  -l FILE    write the listing to FILE instead of %s\n",
                                 LISTING_FILE);
  std::fprintf(to,
               "  -w         print no warnings\n"
               "  -Werror    make every warning an error: the run fails\n"
               "  -fdiagnostics-format=FORMAT\n"
               "             print messages as text (the default) or as json\n"
               "  -fdiagnostics-color[=WHEN]\n"
               "             colour the messages: auto (the default: when standard error is a\n"
               "             terminal and NO_COLOR is not set), always or never\n"
               "  --help     print this help and exit\n"
               "  --version  print the version and exit\n\n"
               "With no FILE, or when FILE is -, %s reads standard input.\n",
               tool.name);
}

// The value of "-fNAME=VALUE" when arg is that option, else nullptr.
const char* valueOf(const char* arg, const char* option) {
  const std::size_t n = std::strlen(option);
  return std::strncmp(arg, option, n) == 0 && arg[n] == '=' ? arg + n + 1 : nullptr;
}

int usageError(std::FILE* err, const Tool& tool, const char* what, const char* arg) {
  std::fprintf(err, "%s: %s '%s'\n", tool.name, what, arg);
  printHelp(err, tool);
  return 2;
}

}  // namespace

bool parseMessageOption(const char* arg, Run& run, CommandLine& line) {
  MessageOptions& m = run.messages;
  if (std::strcmp(arg, "-Werror") == 0) {
    m.warningsAreErrors = true;
  } else if (const char* format = valueOf(arg, "-fdiagnostics-format")) {
    if (std::strcmp(format, "text") == 0)
      m.format = DiagnosticFormat::Text;
    else if (std::strcmp(format, "json") == 0)
      m.format = DiagnosticFormat::Json;
    else
      return false;
  } else if (std::strcmp(arg, "-fdiagnostics-color") == 0) {
    line.color = ColorWhen::Always;
  } else if (std::strcmp(arg, "-fno-diagnostics-color") == 0) {
    line.color = ColorWhen::Never;
  } else if (const char* when = valueOf(arg, "-fdiagnostics-color")) {
    if (std::strcmp(when, "auto") == 0)
      line.color = ColorWhen::Auto;
    else if (std::strcmp(when, "always") == 0)
      line.color = ColorWhen::Always;
    else if (std::strcmp(when, "never") == 0)
      line.color = ColorWhen::Never;
    else
      return false;
  } else {
    return false;
  }
  return true;
}

bool useColor(ColorWhen when, std::FILE* stream) {
  if (when != ColorWhen::Auto) return when == ColorWhen::Always;
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor && noColor[0] != '\0') return false;
  const char* term = std::getenv("TERM");
  if (term && std::strcmp(term, "dumb") == 0) return false;
  return isatty(fileno(stream)) == 1;
}

int parseCommandLine(int argc, const char* const* argv, const Tool& tool, Run& run,
                     CommandLine& line, std::FILE* out, std::FILE* err) {
  const char*& input = line.input;
  input = nullptr;
  bool operand = false, optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!optionsEnd && arg[0] == '-' && arg[1] != '\0') {
      if (std::strcmp(arg, "--") == 0) {
        optionsEnd = true;
      } else if (std::strcmp(arg, "--help") == 0) {
        printHelp(out, tool);
        return 0;
      } else if (std::strcmp(arg, "--version") == 0) {
        std::fprintf(out, "%s (Pelk tool chain) %s\n", tool.name, VERSION);
        return 0;
      } else if (std::strcmp(arg, "-w") == 0) {
        run.messages.warnings = false;
      } else if (parseMessageOption(arg, run, line)) {
        // taken
      } else if (arg[1] == 'o' || (arg[1] == 'l' && tool.listing)) {
        // The value follows in the same word (-oFILE) or in the next one.
        const char* value = arg[2] != '\0' ? arg + 2 : i + 1 < argc ? argv[++i] : nullptr;
        if (!value) return usageError(err, tool, "option needs a value:", arg);
        (arg[1] == 'o' ? run.outputName : run.listingName) = value;
      } else {
        return usageError(err, tool, "unknown option", arg);
      }
      continue;
    }
    if (operand) return usageError(err, tool, "more than one input file:", arg);
    operand = true;
    if (std::strcmp(arg, "-") != 0) input = arg;
  }
  return -1;
}

void startUp() {
#ifdef SIGXFSZ
  // A write beyond the file size limit fails, and is reported, instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

int toolMain(int argc, const char* const* argv, const Tool& tool, RunFunction run) {
  startUp();
  Run r;
  CommandLine line;
  const int status = parseCommandLine(argc, argv, tool, r, line, stdout, stderr);
  if (status >= 0) return status;
  r.messages.color = useColor(line.color, stderr);
  const char* input = line.input;
  if (input) {
    r.in = std::fopen(input, "rb");
    if (!r.in) {
      std::fprintf(stderr, "%s: cannot open %s: %s\n", tool.name, input, std::strerror(errno));
      return 2;
    }
    r.inputName = input;
  }
  const int result = run(r);
  if (input) std::fclose(r.in);
  return result;
}

}  // namespace pelk
