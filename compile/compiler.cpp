#include "compile/compiler.h"

#include <cstring>
#include <memory>

#include "compile/error.h"
#include "compile/resolve.h"

namespace pelkc {

using namespace pelk;

static_assert(sizeof(symrec::name) <= sizeof(ObjectSymbol::name));

int Compiler::run(const Run& r) {
  std::FILE* out = r.out;
  Out printed(out);
  int status = 0;
  try {
    names.initNames();
    reader.readinfile(r.in);
    parser.parse(printed);
    resolve(heap, names, parser.definitions());
    outobj(r.outputName ? r.outputName : OBJECT_FILE);
  } catch (const Error& e) {
    printed.print("error: %s at line %d\n", e.message.data(), reader.line());
    status = 1;
  }
  if (std::fflush(out) != 0 || std::ferror(out)) status = 1;
  return status;
}

// "main" is looked up before the file is created, so a full table leaves no empty file behind. A
// file that cannot be written in full is removed rather than left half written.
void Compiler::outobj(const char* fn) {
  const int start = names.symtab[names.install("main")].val;
  const std::span<const ObjectSymbol> symbols = dumpsymtab();
  char message[80];
  std::snprintf(message, sizeof message, "cannot write %s", fn);
  std::FILE* fo = std::fopen(fn, "w");
  if (!fo) error(message);
  bool written = writeObjectFile(fo, start, heap.heap.data(), heap.heapFree, symbols);
  if (std::fclose(fo) != 0) written = false;
  if (!written) {
    std::remove(fn);
    error(message);
  }
}

// The functions and global variables the object file lists, in table order; the keywords' entries
// are never among them, whatever they became.
std::span<const ObjectSymbol> Compiler::dumpsymtab() {
  std::size_t n = 0;
  for (int i = NKEYWORDS; i < names.numNames; ++i) {
    const symrec& s = names.symtab[i];
    if (s.type != SymbolType::Function && s.type != SymbolType::Global) continue;
    ObjectSymbol& o = objSymbols_[n++];
    std::memcpy(o.name.data(), s.name, sizeof s.name);
    o.type = s.type;
    o.val = s.val;
    o.arity = s.arity;
    o.lv = s.lv;
  }
  return {objSymbols_.data(), n};
}

int run(const Run& r) {
  auto compiler = std::make_unique<Compiler>();
  return compiler->run(r);
}

}  // namespace pelkc
