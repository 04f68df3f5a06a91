#include "driver/chain.h"

#include <cstdio>
#include <cstdlib>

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

// Runs one stage on `input`: its standard output, standard error and the file it writes (into
// `file`, when it writes one) stay in memory.
template <class Trace>
void runStage(StageRun<Trace> program, std::string input, const char* inputName, Run run,
              Trace* trace, StageResult& result, std::string* file, bool fileIsListing) {
  InputStream in(input);
  MemoryStream out, err, written;
  if (!in.file() || !out.file() || !err.file() || !written.file()) {
    result.ran = true;
    result.status = 1;
    result.err = "cannot make a stream in memory\n";
    return;
  }
  run.in = in.file();
  run.out = out.file();
  run.err = err.file();
  run.inputName = inputName;
  if (file) (fileIsListing ? run.listingStream : run.outputStream) = written.file();
  result.ran = true;
  result.status = program(run, trace);
  result.out = out.text();
  result.err = err.text();
  if (file) *file = written.text();
}

}  // namespace

ChainResult runChain(std::string_view source, const ChainOptions& options) {
  ChainResult result;
  Run run;
  run.messages = options.messages;
  run.collect = &result.messages;
  StageResult& frontEnd = result.stages[static_cast<int>(Stage::FrontEnd)];
  runStage<pelkc::Trace>(pelkc::run, std::string(source), options.sourceName, run,
                         options.trace ? &result.frontEnd : nullptr, frontEnd, &result.object,
                         false);
  if (frontEnd.status != 0) {
    result.object.clear();
    return result;
  }
  result.succeeded = 1;
  StageResult& generator = result.stages[static_cast<int>(Stage::Generator)];
  runStage<pelkgen::Trace>(pelkgen::run, result.object, options.objectName, run,
                           options.trace ? &result.generator : nullptr, generator, nullptr, false);
  if (generator.status != 0) return result;
  result.succeeded = 2;
  StageResult& assembler = result.stages[static_cast<int>(Stage::Assembler)];
  runStage<kivasm::Trace>(kivasm::run, generator.out, options.assemblyName, run,
                          options.trace ? &result.assembler : nullptr, assembler, &result.listing,
                          true);
  if (assembler.status == 0) result.succeeded = 3;
  return result;
}

}  // namespace pelk
