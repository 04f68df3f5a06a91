#include "compile/compiler.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "common/objwrite.h"
#include "compile/resolve.h"

namespace pelkc {

using namespace pelk;

static_assert(sizeof(Symbol::name) <= sizeof(ObjectSymbol::name));

namespace {

constexpr const char* PROGRAM = "pelkc";

void reportAboutTheRun(Reporter& reporter, Severity severity, const char* text) {
  Diagnostic d;
  d.severity = severity;
  d.text = text;
  reporter.report(d);
}

}  // namespace

int Compiler::run(const Run& r, Trace* trace) {
  Reporter reporter(PROGRAM, r.err, r.messages, r.collect);
  messages_.start(reporter, r.inputName);
  checks.enable(reporter.wantsWarnings());
  out_.setFile(r.out);
  outFile_ = r.out;
  int status = 0;
  bool outputLost = false;
  try {
    translate(r, trace);
    resolve(heap, names, definitions.complete());
    const bool keep = !reporter.warningsFailed();
    outputLost = !writeObject(r, keep);
    if (!keep) {
      reportAboutTheRun(reporter, Severity::Note,
                        "-Werror makes the warnings errors: the object file is not written");
      status = 1;
    }
  } catch (const Error& e) {
    if (!warningsReported_) reportWarnings(false);
    out_.print("error: %s at line %d\n", e.message().c_str(), e.line());
    outputWritten(r.out);  // the error's details follow its line where both streams meet
    messages_.reportError(e);
    status = 1;
  }
  if (outputLost || !outputWritten(r.out)) {
    const std::string text = "cannot write standard output: " + std::string(std::strerror(outputError_));
    reportAboutTheRun(reporter, Severity::Error, text.c_str());
    return 1;
  }
  return status;
}

// The warnings follow what standard output holds so far where both streams meet.
void Compiler::reportWarnings(bool finished) {
  warningsReported_ = true;
  outputWritten(outFile_);
  messages_.reportWarnings(events, finished);
}

// The phases before the object file: the keywords, the source and the parse.
void Compiler::translate(const Run& r, Trace* trace) {
  names.enterKeywords();
  reader.read(r.in);
  parser.parse(out_, trace);
  reportWarnings(true);
}

// Writes the object file beside its name and renames it into place once standard output has been
// written in full; false, with nothing put in place, when standard output failed. "main" is looked
// up before the file is made, so a full table leaves nothing behind. Unless `keep`, every check
// before the file is made is done and no file is opened at all.
bool Compiler::writeObject(const Run& r, bool keep) {
  const char* name = r.outputName ? r.outputName : OBJECT_FILE;
  const int main = names.install("main");
  if (main < 0) {
    throw Error(reader.line(), "symtab overflow")
        .at({})
        .explain("a program has at most %d names of its own, and main, which the object file "
                 "names, would be one more", SymbolTable::CAPACITY - KEYWORD_COUNT);
  }
  const int start = names[main].value;
  if (r.outputStream) {
    if (!outputWritten(r.out)) return false;
    if (!keep) return true;
    out_.release();  // the lists are out: the object file's writer takes up their buffer
    objectOut_.setFile(r.outputStream);
    const int error = writeObjectTo(start);
    if (error != 0) cannotWrite(name, std::strerror(error));
    return true;
  }
  // The lists go out first: a.obj may lead straight into standard output (/dev/stdout).
  if (!outputWritten(r.out)) return false;
  if (!keep) return true;
  // Opened before the lists' buffer is given back: what opening allocates would otherwise take
  // the front of it, and the object file's writer would need fresh memory for its own.
  if (!file_.open(name)) cannotWrite(name, file_.reason());
  out_.release();
  objectOut_.setFile(file_.file());
  const int writeError = writeObjectTo(start);
  if (!outputWritten(r.out)) {
    file_.discard();
    return false;
  }
  if (!file_.commit(writeError)) cannotWrite(name, file_.reason());
  return true;
}

void Compiler::cannotWrite(const char* name, const char* reason) const {
  throw Error(reader.line(), formatted("cannot write %s", name)).aboutTheRun().explain("%s", reason);
}

// The functions and global variables the object file lists, in table order; the keywords' entries
// are never among them, whatever they became.
bool Compiler::isObjectSymbol(int i) const {
  const SymbolType type = names[i].type;
  return i >= KEYWORD_COUNT && (type == SymbolType::Function || type == SymbolType::Global);
}

// Writes the object file through objectOut_, its symbols straight from the table, and returns 0
// or the error number of the first write that failed.
int Compiler::writeObjectTo(int start) {
  writeObjectPairs(objectOut_, start, heap.cells.data(), heap.heapEnd);
  int count = 0;
  for (int i = 0; i < names.size(); ++i) count += isObjectSymbol(i);
  writeSymbolCount(objectOut_, count);
  for (int i = 0; i < names.size(); ++i) {
    if (!isObjectSymbol(i)) continue;
    const Symbol& s = names[i];
    const bool function = s.type == SymbolType::Function;
    const Definition* d = function ? &definitions[s.definition] : nullptr;
    writeObjectSymbol(objectOut_, s.name, s.type, s.value, d ? d->arity : 0, d ? d->variables : 0);
  }
  objectOut_.flush();
  return objectOut_.error();
}

// Whether everything printed to standard output, the stream `file`, has gone out; the first
// failure's reason is kept.
bool Compiler::outputWritten(std::FILE* file) {
  if (outputError_ != 0) return false;
  out_.flush();
  outputError_ = out_.error() != 0 ? out_.error() : flushError(file);
  return outputError_ == 0;
}

int run(const Run& r) { return run(r, nullptr); }

int run(const Run& r, Trace* trace) {
  // The run's state is its one large allocation.
  std::unique_ptr<Compiler> compiler(new (std::nothrow) Compiler);
  if (!compiler) {
    Reporter reporter(PROGRAM, r.err, r.messages, r.collect);
    char text[80];
    format(text, sizeof text, "out of memory: a run needs %d KiB",
           static_cast<int>(sizeof(Compiler) / 1024 + 1));
    reportAboutTheRun(reporter, Severity::Error, text);
    return 1;
  }
  return compiler->run(r, trace);
}

}  // namespace pelkc
