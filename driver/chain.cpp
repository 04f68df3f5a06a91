#include "driver/chain.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pelk {

namespace {

// A stream whose bytes are kept in memory.
class MemoryStream {
 public:
  MemoryStream() : file_(open_memstream(&buffer_, &length_)) {}
  ~MemoryStream() {
    if (file_) std::fclose(file_);
    std::free(buffer_);
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  std::FILE* file() const { return file_; }
  // Everything written so far.
  std::string text() {
    if (!file_) return {};
    std::fflush(file_);
    return std::string(buffer_ ? buffer_ : "", length_);
  }

 private:
  char* buffer_ = nullptr;
  std::size_t length_ = 0;
  std::FILE* file_;
};

// A stream that reads `bytes`, which must outlive it.
class InputStream {
 public:
  explicit InputStream(std::string& bytes) : file_(fmemopen(bytes.data(), bytes.size(), "r")) {}
  ~InputStream() {
    if (file_) std::fclose(file_);
  }
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;
  std::FILE* file() const { return file_; }

 private:
  std::FILE* file_;
};

template <class Trace>
using StageRun = int (*)(const Run&, Trace*);

// A stage that could not be started: it failed, with a message about the run, as data and as text.
void cannotStart(Stage stage, ChainResult& chain, StageResult& result, int error) {
  const char* program = STAGE_PROGRAMS[static_cast<int>(stage)];
  const std::string text =
      std::string("cannot make a stream in memory: ") + std::strerror(error != 0 ? error : ENOMEM);
  Diagnostic d;
  d.text = text;
  chain.messages.report(d, program);
  result.status = 1;
  result.err = std::string(program) + ": error: " + text + "\n";
}

// Runs one stage on `in`: its standard output, standard error and the file it writes (into
// `file`, when it writes one) stay in memory.
template <class Trace>
void runStage(Stage stage, StageRun<Trace> program, std::FILE* in, const char* inputName, Run run,
              Trace* trace, ChainResult& chain, std::string* file, bool fileIsListing) {
  StageResult& result = chain.stages[static_cast<int>(stage)];
  result.ran = true;
  MemoryStream out, err, written;
  if (!in || !out.file() || !err.file() || !written.file()) {
    cannotStart(stage, chain, result, errno);
    return;
  }
  run.in = in;
  run.out = out.file();
  run.err = err.file();
  run.inputName = inputName;
  if (file) (fileIsListing ? run.listingStream : run.outputStream) = written.file();
  result.status = program(run, trace);
  result.out = out.text();
  result.err = err.text();
  if (file) *file = written.text();
}

Run chainRun(ChainResult& result, const ChainOptions& options) {
  Run run;
  run.messages = options.messages;
  run.collect = &result.messages;
  return run;
}

// The stages after the front end, each on what the one before it wrote, while they succeed.
void runLaterStages(ChainResult& result, const ChainOptions& options, const Run& run) {
  if (result.stage(Stage::FrontEnd).status != 0) {
    result.object.clear();
    return;
  }
  result.succeeded = 1;
  {
    InputStream object(result.object);
    runStage<pelkgen::Trace>(Stage::Generator, pelkgen::run, object.file(), options.objectName,
                             run, options.trace ? &result.generator : nullptr, result, nullptr,
                             false);
  }
  StageResult& generator = result.stages[static_cast<int>(Stage::Generator)];
  if (generator.status != 0) return;
  result.succeeded = 2;
  {
    InputStream assembly(generator.out);
    runStage<kivasm::Trace>(Stage::Assembler, kivasm::run, assembly.file(), options.assemblyName,
                            run, options.trace ? &result.assembler : nullptr, result,
                            &result.listing, true);
  }
  if (result.stage(Stage::Assembler).status == 0) result.succeeded = 3;
}

}  // namespace

ChainResult runChain(std::FILE* source, const ChainOptions& options) {
  ChainResult result;
  const Run run = chainRun(result, options);
  runStage<pelkc::Trace>(Stage::FrontEnd, pelkc::run, source, options.sourceName, run,
                         options.trace ? &result.frontEnd : nullptr, result, &result.object,
                         false);
  runLaterStages(result, options, run);
  return result;
}

ChainResult runChain(std::string_view source, const ChainOptions& options) {
  std::string bytes(source);
  InputStream in(bytes);
  return runChain(in.file(), options);
}

}  // namespace pelk
