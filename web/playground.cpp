// The playground's bridge between the page and the three programs: one call runs the whole chain
// on the source the page has written into the module's file system, in the way a learner runs it
// by hand in one directory:
//
//   pelkc prog.pelk > lists      (writes a.obj)
//   pelkgen a.obj > prog.s
//   kivasm prog.s > prog.kiv     (writes a.lis)
//
// Every file is left whole for the page to read: each stage's standard output, a.obj and a.lis,
// and `messages`, which collects each stage's standard error and the error message a failing
// pelkc or kivasm prints on its standard output. A stage runs only when the one before it
// succeeded; the files of the stages that did not run are absent.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <cstdio>

#include "assembler/assembler.h"
#include "codegen/gencode.h"
#include "common/contract.h"
#include "compile/compiler.h"

namespace {

// The directory the page and the chain share, and the files in it besides a.obj and a.lis.
constexpr const char* WORK_DIRECTORY = "/run";
constexpr const char* SOURCE_FILE = "prog.pelk";
constexpr const char* LISTS_FILE = "lists";
constexpr const char* ASSEMBLY_FILE = "prog.s";
constexpr const char* OBJECT_CODE_FILE = "prog.kiv";
constexpr const char* MESSAGES_FILE = "messages";
constexpr int COPY_BUFFER = 4096;

// Where a failing stage prints its error message on its standard output: nowhere (pelkgen prints
// it on standard error), on its last line (pelkc prints its lists before it), or as all of it
// (kivasm prints no object code before it).
enum class ErrorOnOutput { None, LastLine, Whole };

struct Stage {
  pelk::RunFunction run;
  const char* input;   // read as the command line's FILE operand: messages name it
  const char* output;  // its standard output
  ErrorOnOutput errorOnOutput;
};

constexpr Stage STAGES[] = {
    {pelkc::run, SOURCE_FILE, LISTS_FILE, ErrorOnOutput::LastLine},
    {pelkgen::run, pelk::OBJECT_FILE, ASSEMBLY_FILE, ErrorOnOutput::None},
    {kivasm::run, ASSEMBLY_FILE, OBJECT_CODE_FILE, ErrorOnOutput::Whole},
};
constexpr int STAGE_COUNT = sizeof STAGES / sizeof STAGES[0];

// Copies what `from` holds, from byte `offset` on, to the end of `to`.
void copyFrom(const char* from, long offset, std::FILE* to) {
  std::FILE* in = std::fopen(from, "rb");
  if (!in) return;
  std::fseek(in, offset, SEEK_SET);
  char buffer[COPY_BUFFER];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
    std::fwrite(buffer, 1, n, to);
  std::fclose(in);
}

// The offset of the last line of a file (a final line feed ends that line, it starts none).
long lastLineOffset(const char* name) {
  std::FILE* in = std::fopen(name, "rb");
  if (!in) return 0;
  long offset = 0, position = 0;
  int previous = '\n';
  for (int c; (c = std::fgetc(in)) != EOF; previous = c, ++position)
    if (previous == '\n') offset = position;
  std::fclose(in);
  return offset;
}

// Runs one stage; returns its exit status, or -1 when its files could not be opened.
int runStage(const Stage& stage, std::FILE* messages) {
  std::FILE* in = std::fopen(stage.input, "rb");
  std::FILE* out = std::fopen(stage.output, "wb");
  int status = -1;
  if (in && out) {
    pelk::Run run;
    run.in = in;
    run.out = out;
    run.err = messages;
    run.inputName = stage.input;
    status = stage.run(run);
  }
  if (in) std::fclose(in);
  if (out) std::fclose(out);
  std::fflush(messages);
  if (status != 0 && stage.errorOnOutput != ErrorOnOutput::None)
    copyFrom(stage.output,
             stage.errorOnOutput == ErrorOnOutput::LastLine ? lastLineOffset(stage.output) : 0,
             messages);
  return status;
}

void removeOutputs() {
  const char* outputs[] = {pelk::OBJECT_FILE, pelk::LISTING_FILE, MESSAGES_FILE};
  for (const char* name : outputs) unlink(name);
  for (const Stage& stage : STAGES) unlink(stage.output);
}

}  // namespace

// Runs the chain on WORK_DIRECTORY/prog.pelk. Returns the number of stages that succeeded (3:
// all of them), or -1 when the work directory cannot be entered or `messages` cannot be created.
// The exit status of the stage that failed is left in *failedStatus.
extern "C" EMSCRIPTEN_KEEPALIVE int playgroundRun(int* failedStatus) {
  *failedStatus = 0;
  if (chdir(WORK_DIRECTORY) != 0) return -1;
  removeOutputs();
  std::FILE* messages = std::fopen(MESSAGES_FILE, "wb");
  if (!messages) return -1;
  int done = 0;
  for (; done < STAGE_COUNT; ++done) {
    const int status = runStage(STAGES[done], messages);
    if (status != 0) {
      *failedStatus = status;
      break;
    }
  }
  std::fclose(messages);
  return done;
}
