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

int Compiler::run(const Run& r) {
  Out out(r.out), err(r.err);
  warnings.enable(r.messages.warnings);
  int status = 0;
  bool outputLost = false;
  try {
    translate(r, out, err);
    OutputFile file;
    outputLost = !writeObject(r, out, file);
  } catch (const Error& e) {
    if (!warningsPrinted_) printWarnings(out, err, r, {names, parser, reader, false});
    out.print("error: %s at line %d\n", e.message(), e.line());
    if (e.hasNote()) {
      out.flush();  // the note follows its error where both streams meet
      std::fflush(r.out);
      err.print("%s:%d: note: %s\n", r.inputName, e.noteLine(), e.noteText());
    }
    status = 1;
  }
  if (outputLost || !outputWritten(out, r.out)) {
    err.print("pelkc: cannot write standard output: %s\n", std::strerror(outputError_));
    return 1;
  }
  return status;
}

// The warnings follow what standard output holds so far where both streams meet.
void Compiler::printWarnings(Out& out, Out& err, const Run& r, const Context& context) {
  out.flush();
  pelkc::printWarnings(err, r.inputName, warnings, context);
  err.flush();
}

// The phases before the object file: the keywords, the source, the parse and the resolution.
void Compiler::translate(const Run& r, Out& out, Out& err) {
  names.enterKeywords();
  reader.read(r.in);
  parser.parse(out);
  printWarnings(out, err, r, {names, parser, reader, true});
  warningsPrinted_ = true;
  resolve(heap, names, parser.definitions());
}

// Writes the object file beside its name and renames it into place once standard output has been
// written in full; false, with nothing put in place, when standard output failed. "main" is looked
// up before the file is made, so a full table leaves nothing behind.
bool Compiler::writeObject(const Run& r, Out& out, OutputFile& file) {
  const char* name = r.outputName ? r.outputName : OBJECT_FILE;
  const int main = names.install("main");
  if (main < 0) {
    throw Error(reader.line(), "symtab overflow")
        .note(reader.line(), "a program has at most %d names of its own, and main, which the "
              "object file names, would be one more", SymbolTable::CAPACITY - KEYWORD_COUNT);
  }
  const int start = names[main].value;
  const std::span<const ObjectSymbol> symbols = objectSymbols();
  if (r.outputStream) {
    if (!outputWritten(out, r.out)) return false;
    const int error =
        writeObjectFile(r.outputStream, start, heap.cells.data(), heap.nextFree, symbols);
    if (error != 0) cannotWrite(name, std::strerror(error));
    return true;
  }
  // The lists go out first: a.obj may lead straight into standard output (/dev/stdout).
  if (!outputWritten(out, r.out)) return false;
  if (!file.open(name)) cannotWrite(name, file.reason());
  const int writeError =
      writeObjectFile(file.file(), start, heap.cells.data(), heap.nextFree, symbols);
  if (!outputWritten(out, r.out)) {
    file.discard();
    return false;
  }
  if (!file.commit(writeError)) cannotWrite(name, file.reason());
  return true;
}

void Compiler::cannotWrite(const char* name, const char* reason) const {
  throw Error(reader.line(), "cannot write %s", name).note(reader.line(), "%s: %s", name, reason);
}

// The functions and global variables the object file lists, in table order; the keywords' entries
// are never among them, whatever they became.
std::span<const ObjectSymbol> Compiler::objectSymbols() {
  std::size_t n = 0;
  for (int i = KEYWORD_COUNT; i < names.size(); ++i) {
    const Symbol& s = names[i];
    if (s.type != SymbolType::Function && s.type != SymbolType::Global) continue;
    ObjectSymbol& o = objectSymbols_[n++];
    std::memcpy(o.name.data(), s.name, sizeof s.name);
    o.type = s.type;
    o.val = s.value;
    o.arity = s.arity;
    o.lv = s.variables;
  }
  return {objectSymbols_.data(), n};
}

// Whether everything printed to `out`, the stream `file`, has gone out; the first failure's reason
// is kept.
bool Compiler::outputWritten(Out& out, std::FILE* file) {
  if (outputError_ != 0) return false;
  out.flush();
  outputError_ = flushError(file);
  return outputError_ == 0;
}

int run(const Run& r) { return run(r, nullptr); }

int run(const Run& r, Trace* /*trace*/) {
  // The run's state is its one large allocation.
  std::unique_ptr<Compiler> compiler(new (std::nothrow) Compiler);
  if (!compiler) {
    std::fprintf(r.err, "pelkc: out of memory: a run needs %zu KiB\n",
                 sizeof(Compiler) / 1024 + 1);
    return 1;
  }
  return compiler->run(r);
}

}  // namespace pelkc
