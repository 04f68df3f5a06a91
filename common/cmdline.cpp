#include "common/cmdline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "common/out.h"
#include "common/outfile.h"

namespace pelk {

const char* const MESSAGE_OPTIONS_HELP =
    "  -fdiagnostics-format=FORMAT\n"
    "             print messages as text (the default) or as json\n"
    "  -fdiagnostics-color[=WHEN]\n"
    "             colour the messages: auto (the default: when standard error is a\n"
    "             terminal, TERM is not dumb and NO_COLOR is not set), always (the\n"
    "             option alone) or never\n";

const char* const OUTPUT_NAME_RULE =
    "Each output name is followed through symbolic links to what it finally names; a\n"
    "regular file there, or nothing, is replaced whole by a temporary file written beside it\n"
    "and renamed over it once complete. A device, a FIFO, a socket or a terminal there (such\n"
    "as /dev/null) is written straight into, and a directory is an error.\n";

namespace {

void printHelp(Out& to, const Tool& tool) {
  to.print("Usage: %s [OPTION]... [FILE]\n%s\n\n", tool.name, tool.purpose);
  to.print("Options:\n  -o FILE    %s\n", tool.outputHelp);
  if (tool.listing)
    to.print("  -l FILE    write the listing to FILE instead of %s\n", LISTING_FILE);
  to.put("  -w         print no warnings\n"
         "  -Werror    make every warning an error: the run fails\n");
  to.put(MESSAGE_OPTIONS_HELP);
  to.put("  --help     print this help and exit\n"
         "  --version  print the version and exit\n\n");
  to.print("With no FILE, or when FILE is -, %s reads standard input.\n", tool.name);
  if (!tool.standardOutputCarries) to.put("With -o -, it writes to standard output.\n");
  to.put(OUTPUT_NAME_RULE);
}

// The value of "-fNAME=VALUE" when arg is that option, else nullptr.
const char* valueOf(const char* arg, const char* option) {
  const std::size_t n = std::strlen(option);
  return std::strncmp(arg, option, n) == 0 && arg[n] == '=' ? arg + n + 1 : nullptr;
}

// One message about the run on `err`, in the form `options` ask for, as the whole JSON list there.
void reportError(const Tool& tool, std::FILE* err, const MessageOptions& options,
                 const std::string& text, const char* fix = "") {
  Reporter reporter(tool.name, err, options);
  Diagnostic d;
  d.text = text;
  d.fix = fix;
  reporter.report(d);
}

// What the command line decides before any run: the first of --help, --version and an error.
struct Decision {
  enum Kind { Run, Help, Version, UsageError, Refused } kind = Run;
  std::string text;  // an error's message
  const char* fix = "";

  void take(Kind k, std::string message = {}, const char* howToFix = "") {
    if (kind != Run) return;
    kind = k;
    text = std::move(message);
    fix = howToFix;
  }
};

std::string quoted(const char* what, const char* arg) {
  return std::string(what) + " '" + arg + "'";
}

// -o - and -l -: standard output where the file would go there by default, else refused.
void takeOutput(char option, const char* value, const Tool& tool, Run& run, Decision& decision) {
  if (std::strcmp(value, "-") != 0) {
    (option == 'o' ? run.outputName : run.listingName) = value;
    return;
  }
  if (option == 'o' && !tool.standardOutputCarries) {
    run.outputName = nullptr;
    return;
  }
  const char* carries = option == 'o' ? tool.standardOutputCarries
                                      : "the object code and the messages";
  decision.take(Decision::Refused,
                std::string(option == 'o' ? "cannot write to" : "cannot write the listing to") +
                    " standard output with -" + option + " -: it already carries " + carries,
                option == 'o' ? "name a file: -o FILE" : "name a file: -l FILE");
}

// Writes what --help or --version prints; 0, or 1 with a message when it does not go out.
int printAndExit(const Decision& decision, const Tool& tool, std::FILE* out, std::FILE* err,
                 const MessageOptions& options) {
  Out to(out);
  if (decision.kind == Decision::Help)
    printHelp(to, tool);
  else
    to.print("%s (Pelk tool chain) %s\n", tool.name, VERSION);
  const int error = to.finish();
  if (error == 0) return 0;
  reportError(tool, err, options, std::string("cannot write standard output: ") +
                                      std::strerror(error));
  return 1;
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

// Every argument is read, also after the one that decides, so that the messages take the form
// the whole command line asks for.
int parseCommandLine(int argc, const char* const* argv, const Tool& tool, Run& run,
                     CommandLine& line, std::FILE* out, std::FILE* err) {
  line.input = nullptr;
  Decision decision;
  bool operand = false, optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!optionsEnd && arg[0] == '-' && arg[1] != '\0') {
      if (std::strcmp(arg, "--") == 0) {
        optionsEnd = true;
      } else if (std::strcmp(arg, "--help") == 0) {
        decision.take(Decision::Help);
      } else if (std::strcmp(arg, "--version") == 0) {
        decision.take(Decision::Version);
      } else if (std::strcmp(arg, "-w") == 0) {
        run.messages.warnings = false;
      } else if (parseMessageOption(arg, run, line)) {
        // taken
      } else if (arg[1] == 'o' || (arg[1] == 'l' && tool.listing)) {
        // The value follows in the same word (-oFILE) or in the next one.
        const char* value = arg[2] != '\0' ? arg + 2 : i + 1 < argc ? argv[++i] : nullptr;
        if (value)
          takeOutput(arg[1], value, tool, run, decision);
        else
          decision.take(Decision::UsageError, quoted("option needs a value:", arg));
      } else {
        decision.take(Decision::UsageError, quoted("unknown option", arg));
      }
      continue;
    }
    if (operand) decision.take(Decision::UsageError, quoted("more than one input file:", arg));
    operand = true;
    if (std::strcmp(arg, "-") != 0 && !line.input) line.input = arg;
  }
  MessageOptions options = run.messages;
  options.color = useColor(line.color, err);
  switch (decision.kind) {
    case Decision::Run:
      return -1;
    case Decision::Help:
    case Decision::Version:
      return printAndExit(decision, tool, out, err, options);
    case Decision::UsageError:
    case Decision::Refused:
      reportError(tool, err, options, decision.text, decision.fix);
      // The usage stays text, and only the text form has room for it: JSON is the list alone.
      if (decision.kind == Decision::UsageError && options.format == DiagnosticFormat::Text) {
        Out to(err);
        printHelp(to, tool);
      }
      return 2;
  }
  return 2;
}

namespace {

// Descriptor fd, closed, is taken by /dev/null opened the other way round: a read of 0 or a write
// of 1 or 2 fails as it would on the closed descriptor. "/" serves where /dev/null is missing.
void occupyIfClosed(int fd) {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  int taken = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
  if (taken < 0) taken = ::open("/", O_RDONLY);
  if (taken >= 0 && taken != fd) {
    dup2(taken, fd);
    ::close(taken);
  }
}

// Messages may wait for the end of the run when they go to a regular file that standard output
// does not also go to: nobody reads that file as it grows, and no line of standard output has to
// come before them in it.
bool messagesMayWait(int outFd, int errFd) {
  struct stat err{};
  struct stat out{};
  if (fstat(errFd, &err) != 0 || !S_ISREG(err.st_mode)) return false;
  if (fstat(outFd, &out) != 0) return false;
  return out.st_dev != err.st_dev || out.st_ino != err.st_ino;
}

}  // namespace

void startUp() {
  // In order: the lowest free descriptor is the one each open takes.
  for (int fd = 0; fd <= 2; ++fd) occupyIfClosed(fd);
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  removeTemporariesOnSignals();
}

int toolMain(int argc, const char* const* argv, const Tool& tool, RunFunction run) {
  startUp();
  // A program's output goes through Out, which hands over pieces of many kilobytes, and so do
  // its messages (the Reporter's): each stream takes each piece with one write. The Reporter
  // hands on each message as it is complete where someone may be watching; into a file of their
  // own the messages wait until its buffer is full or the run ends.
  // Each program reads its input in large blocks of its own, too: stdio's buffer would only
  // copy them once more.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  Run r;
  r.messages.flushEachMessage = !messagesMayWait(STDOUT_FILENO, STDERR_FILENO);
  CommandLine line;
  const int status = parseCommandLine(argc, argv, tool, r, line, stdout, stderr);
  if (status >= 0) return status;
  r.messages.color = useColor(line.color, stderr);
  const char* input = line.input;
  if (input) {
    r.in = std::fopen(input, "rb");
    if (!r.in) {
      const int error = errno;
      reportError(tool, stderr, r.messages,
                  std::string("cannot open ") + input + ": " + std::strerror(error));
      return 2;
    }
    std::setvbuf(r.in, nullptr, _IONBF, 0);
    r.inputName = input;
  }
  int result;
  try {
    result = run(r);
  } catch (const std::bad_alloc&) {
    reportError(tool, stderr, r.messages, "out of memory");
    result = 1;
  }
  if (input) std::fclose(r.in);
  return result;
}

}  // namespace pelk
