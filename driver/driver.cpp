/*
 * Turns the command line into a DriverLine, runs the tool chain in memory on one source and places
 * the results beside it. parseDriverLine either yields an exit status at once or lets the caller
 * go on to runDriver, whose DriverRun opens the source, calls runChain, prints, and then writes
 * the files. That order matters: a failure of standard output stops the run before a file on disk
 * is touched. The driver's own messages join the stages' list in chain_, so the JSON form can come
 * out as one list at the end, while the text form is shown as the run goes on.
 */
#include "driver/driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/out.h"
#include "common/outfile.h"
#include "driver/chain.h"
#include "driver/files.h"

namespace pelk {

namespace {

constexpr const char* PROGRAM = "pelk";

// --help: what the driver does, the rule for its four files, its options.
std::string helpText() {
  // The first piece is made a std::string because the shared texts are joined with +, which cannot
  // add two literals or pointers.
  return std::string(
             "Usage: pelk [OPTION]... PROG.pelk\n"
             "Runs pelkc, pelkgen and kivasm on PROG.pelk, one after another in this one process, "
             "and\n"
             "writes their files beside it: PROG.obj (the object file), PROG.s (the assembly "
             "text),\n"
             "PROG.kiv (the object code) and PROG.lis (the listing). A source whose name does not "
             "end in\n"
             ".pelk gives its whole name as PROG. The front end's names and lists go to standard "
             "output,\n"
             "followed by kivasm's error when kivasm fails; every stage's messages go to standard "
             "error,\n"
             "as the programs print them (under -fdiagnostics-format=json, one list for all "
             "stages).\n"
             "\n"
             "The four files are written once every stage has run.\n") +
         OUTPUT_NAME_RULE +
         "Signals wait while the four are renamed, so an interrupt leaves the older four files or\n"
         "the newer four. When a stage fails, the files of the stages before it are written;\n"
         "those of the failing stage and of the later ones are not, and an older one of them is\n"
         "removed if it is a regular file.\n"
         "\n"
         "Options:\n"
         "  --show     print the four files after the front end's output, each under a heading\n"
         "  -w         print no warnings\n"
         "  -Werror    make every warning an error: the stage that warns fails\n" +
         MESSAGE_OPTIONS_HELP +
         "  --help     print this help and exit\n"
         "  --version  print the version and exit\n"
         "\n"
         "An argument that begins with - is an option unless it ends in .pelk or follows --.\n"
         "Exit status: 0 when every stage succeeded, 1 when a stage failed or standard output "
         "could\n"
         "not be written, 2 after a usage error or when the source cannot be read or a file cannot "
         "be\n"
         "written.\n";
}

// Writes `text` to `to` (--help, --version): 0, or 1 after saying why it could not be written.
int printAll(std::FILE* to, std::FILE* err, const char* text) {
  int error;
  {
    // The inner block ends the writer's life before the stream itself is flushed below; its error
    // is copied out first.
    Out out(to);
    out.put(text);
    out.flush();
    error = out.error();
  }
  // The writer's error wins; the stream is asked for one of its own if the writer had none.
  if (error == 0) error = flushError(to);
  if (error == 0) return 0;
  std::fprintf(err, "%s: error: cannot write standard output: %s\n", PROGRAM,
               std::strerror(error));
  return 1;
}

// Prints the message and then the whole help on `err`, and returns 2 for the caller to pass on as
// the exit status.
int usageError(std::FILE* err, const char* what, const char* arg = nullptr) {
  if (arg)
    std::fprintf(err, "%s: error: %s '%s'\n%s", PROGRAM, what, arg, helpText().c_str());
  else
    std::fprintf(err, "%s: error: %s\n%s", PROGRAM, what, helpText().c_str());
  return 2;
}

// "A", "A and B", "A, B and C": the paths [from, to).
std::string nameList(const ProgramPaths& paths, int from, int to) {
  std::string list;
  for (int i = from; i < to; ++i) {
    // The last name gets " and ", the ones between get a comma: for [1, 4) of A, B, C, D the
    // result is "B, C and D". An empty range gives an empty string.
    if (i > from) list += i + 1 == to ? " and " : ", ";
    list += paths[i];
  }
  return list;
}

const char* verb(int from, int to) { return to - from == 1 ? "is" : "are"; }

// One run of the driver: the chain's results, and the messages it shows, its own among them.
class DriverRun {
 public:
  // `d` is kept by reference, so it must outlive the run, and d.source must be set, as it is when
  // parseDriverLine returns -1.
  DriverRun(const DriverLine& d, std::FILE* out, std::FILE* err)
      : d_(d), out_(out), err_(err), paths_(programPaths(d.source)) {
    messages_ = d.run.messages;
    // Colour is settled once here from the option and the error stream, and then serves the
    // stages' messages and the driver's own.
    messages_.color = useColor(d.line.color, err);
  }

  int run() {
    std::FILE* source = openSource();
    if (!source) return finish(2);
    ChainOptions options;
    options.sourceName = d_.source;
    // These pointers stay good through the run, since paths_ is const and lives as long as this
    // object.
    options.objectName = paths_[PROGRAM_OBJECT].c_str();
    options.assemblyName = paths_[PROGRAM_ASSEMBLY].c_str();
    options.messages = messages_;
    // The assignment replaces the whole result, messages included, so a report made earlier would
    // be lost. openSource reports just when the run ends without getting here.
    chain_ = runChain(source, options);
    std::fclose(source);
    // Printing comes before placing, which is what lets the note say that the files are left as
    // they were.
    if (const int error = printOutput()) {
      const std::string text = std::string("cannot write standard output: ") + std::strerror(error);
      const std::string note = "no file is written: " + nameList(paths_, 0, PROGRAM_FILE_COUNT) +
                               " are left as they were";
      report(text, note);
      return finish(1);
    }
    return finish(placeAll());
  }

 private:
  // The source, open for reading, or nullptr after saying why it cannot be read. Only a regular
  // file is a source: its four files go beside it.
  std::FILE* openSource() {
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting; the check of the file
    // type below then turns it away.
    const int fd = ::open(d_.source, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return cannotRead(std::strerror(errno), fd);
    struct stat st {};
    // The type is asked of the open descriptor, not of the path, so the answer is about the very
    // file that will be read.
    if (fstat(fd, &st) != 0) return cannotRead(std::strerror(errno), fd);
    // Opening a directory for reading succeeds, so the error a read would give is supplied here.
    if (S_ISDIR(st.st_mode)) return cannotRead(std::strerror(EISDIR), fd);
    if (!S_ISREG(st.st_mode))
      return cannotRead("it is not a regular file, and pelk writes its four files beside the source",
                        fd);
    // On success the stream owns the descriptor, and run's fclose closes both; on failure
    // cannotRead closes it.
    std::FILE* file = fdopen(fd, "rb");
    return file ? file : cannotRead(std::strerror(errno), fd);
  }

  // Closes the descriptor when there is one, and returns nullptr so that openSource can return the
  // call itself. The reason is worked out by the caller before close can change errno.
  std::FILE* cannotRead(const char* reason, int fd) {
    if (fd >= 0) ::close(fd);
    report(std::string("cannot read ") + d_.source + ": " + reason);
    return nullptr;
  }

  // Standard output: the lists, kivasm's error when it failed, then (text) the stages' messages
  // on standard error and (--show) the four files. 0, or the error of the write that failed.
  int printOutput() {
    Out out(out_);
    out.write(chain_.stage(Stage::FrontEnd).out.data(), chain_.stage(Stage::FrontEnd).out.size());
    const StageResult& assembler = chain_.stage(Stage::Assembler);
    // On success this same text is the object code, which belongs in a file; after a failure it
    // holds kivasm's error and is printed instead.
    if (assembler.ran && assembler.status != 0) out.write(assembler.out.data(), assembler.out.size());
    out.flush();
    // What a stage printed on standard output comes before its messages.
    const int listsError = flushError(out_);
    // Under JSON the stages' rendered text is skipped, because finish prints their messages from
    // the list.
    if (messages_.format == DiagnosticFormat::Text) {
      for (const StageResult& stage : chain_.stages)
        std::fwrite(stage.err.data(), 1, stage.err.size(), err_);
      std::fflush(err_);
    }
    if (d_.show && chain_.succeeded == STAGE_COUNT) {
      const ProgramTexts texts = fileTexts();
      for (int i = 0; i < PROGRAM_FILE_COUNT; ++i) {
        out.print("\n== %s: %s\n", PROGRAM_FILES[i].what, paths_[i].c_str());
        out.write(texts[i].data(), texts[i].size());
      }
    }
    out.flush();
    // The writer's error comes first, then that of the earlier flush, then that of a last flush;
    // an early failure is thus kept even if later writes succeed.
    if (out.error() != 0) return out.error();
    return listsError != 0 ? listsError : flushError(out_);
  }

  ProgramTexts fileTexts() const {
    ProgramTexts texts;
    texts[PROGRAM_OBJECT] = chain_.object;
    texts[PROGRAM_ASSEMBLY] = chain_.stage(Stage::Generator).out;
    texts[PROGRAM_OBJECT_CODE] = chain_.stage(Stage::Assembler).out;
    texts[PROGRAM_LISTING] = chain_.listing;
    return texts;
  }

  // Writes the files of the stages that succeeded and removes the others; the exit status.
  int placeAll() {
    const int made = filesMade(chain_.succeeded);
    const Placement placement = placeFiles(paths_, fileTexts(), made);
    int status = 0;
    std::string stageText, fileText;
    if (chain_.succeeded < STAGE_COUNT) {
      // The count of successes is also the index of the stage that failed: with 1 success,
      // stages[1] is pelkgen.
      const StageResult& failed = chain_.stages[chain_.succeeded];
      status = failed.status;
      stageText = std::string(STAGE_PROGRAMS[chain_.succeeded]) + " failed with exit status " +
                  std::to_string(failed.status);
    }
    // Files are counted in path order, so paths_[written] is the first one that could not be
    // written. Status 2 replaces a failed stage's status.
    if (placement.written < made) {
      status = 2;
      fileText = "cannot write " + paths_[placement.written] + ": " + placement.reason;
    }
    if (status == 0) return 0;
    const std::string note = filesNote(placement.written);
    // With two messages the note goes on the second, so it is shown once and after both causes.
    if (!stageText.empty()) report(stageText, fileText.empty() ? note : "");
    if (!fileText.empty()) report(fileText, note);
    return status;
  }

  // What stands beside the source after a failure, when the first `written` files are new.
  std::string filesNote(int written) const {
    const std::string rest = nameList(paths_, written, PROGRAM_FILE_COUNT);
    if (written == 0) return "no file is written (older " + rest + " are removed)";
    // With paths A, B, C, D and 1 written: "A is written; B, C and D are not (older ones are
    // removed)".
    return nameList(paths_, 0, written) + " " + verb(0, written) + " written; " + rest + " " +
           verb(written, PROGRAM_FILE_COUNT) + " not (older ones are removed)";
  }

  // The driver's own message about the run, with a note when `note` is not empty.
  void report(const std::string& text, const std::string& note = "") {
    Diagnostic n;
    n.severity = Severity::Note;
    n.text = note;
    Diagnostic d;
    d.text = text;
    // The notes refer to the local `n`, which lives until both uses of `d` below are over.
    if (!note.empty()) d.notes = {&n, 1};
    chain_.messages.report(d, PROGRAM);
    if (messages_.format == DiagnosticFormat::Text) renderText(err_, PROGRAM, d, messages_.color);
  }

  // Each way out of run passes through here once, so the JSON list is printed once and holds the
  // driver's own messages too, even when the source could not be opened.
  int finish(int status) {
    if (messages_.format == DiagnosticFormat::Json) renderJsonList(err_, chain_.messages);
    std::fflush(err_);
    return status;
  }

  const DriverLine& d_;
  std::FILE* out_;
  std::FILE* err_;
  MessageOptions messages_;
  const ProgramPaths paths_;
  ChainResult chain_;
};

}  // namespace

// Returns -1 when the run should go on, with d.source set, or else the exit status to end with.
// Arguments are taken in order, so --help or --version ends the parse before later ones are looked
// at.
int parseDriverLine(int argc, const char* const* argv, DriverLine& d, std::FILE* out,
                    std::FILE* err) {
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // A name such as "-x.pelk" is a source even before "--"; after "--" everything is.
    if (options && !hasSourceExtension(arg)) {
      if (std::strcmp(arg, "--") == 0) {
        options = false;
        continue;
      }
      if (std::strcmp(arg, "--help") == 0) return printAll(out, err, helpText().c_str());
      if (std::strcmp(arg, "--version") == 0) {
        const std::string version = std::string(PROGRAM) + " (Pelk tool chain) " + VERSION + "\n";
        return printAll(out, err, version.c_str());
      }
      if (std::strcmp(arg, "--show") == 0) {
        d.show = true;
        continue;
      }
      if (std::strcmp(arg, "-w") == 0) {
        d.run.messages.warnings = false;
        continue;
      }
      if (parseMessageOption(arg, d.run, d.line)) continue;
      // A lone "-" passes as a source name, and names a file called "-", not standard input.
      if (arg[0] == '-' && arg[1] != '\0') return usageError(err, "unknown option", arg);
    }
    if (d.source) return usageError(err, "more than one source:", arg);
    if (arg[0] == '\0') return usageError(err, "the source's name is empty");
    d.source = arg;
  }
  if (!d.source) return usageError(err, "no source given");
  return -1;
}

int runDriver(const DriverLine& d, std::FILE* out, std::FILE* err) {
  DriverRun run(d, out, err);
  return run.run();
}

// Prints the messages as one array on one line, separated by ", "; an empty list gives "[]".
void renderJsonList(std::FILE* to, const DiagnosticList& list) {
  std::fputc('[', to);
  std::vector<Diagnostic> notes;
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    if (i > 0) std::fputs(", ", to);
    renderJson(to, list.items[i].program.c_str(), viewOf(list.items[i], notes));
  }
  std::fputs("]\n", to);
}

}  // namespace pelk
