#include "codegen/gencode.h"

#include <memory>

#include "codegen/emit.h"
#include "codegen/error.h"
#include "codegen/eval.h"
#include "common/objread.h"
#include "common/print.h"

namespace pelkgen {

using namespace pelk;

namespace {


// The state of one run: the loaded object file, the registers and labels, the data addresses.
class Generator {
 public:
  void load(std::FILE* in) { obj_.loadobj(in); }
  void gencode(Out out);

 private:
  void dataSection(Out& out);

  ObjectFile obj_;
  Emitter em_;
  Translator tr_{obj_, em_};
  ListPrinter printer_{obj_.M.data(), Dialect::CodeGen};
  int DS = 100;  // the next free data address
};

void Generator::dataSection(Out& out) {
  DS = 100;
  out.put(".s\n");
  for (int i = 0; i < obj_.numNames; ++i) {
    const ObjectSymbol& s = obj_.symtab[static_cast<std::size_t>(i)];
    if (s.type == SymbolType::Function) {
      for (int k = 1; k <= s.lv; ++k) out.print("F%d_%d %d\n", s.val, k, DS++);
    } else if (s.type == SymbolType::Global) {
      out.print("G%d %d\n", s.val, DS++);
    }
  }
}

// Every function list up to start, in the order of the heap, becomes a routine.
void Generator::gencode(Out out) {
  em_.reset(out);
  dataSection(out);
  out.put(".a 0\n.c\n");
  for (int i = 2; i <= obj_.start && i < obj_.len; i += 2) {
    if (!isAtomOf(obj_.M[static_cast<std::size_t>(i)], Opcode::Function)) continue;
    out.put(";; ");
    printer_.prList(out, i, COMMENT_WIDTH, ";; ");
    out.put("\n");
    tr_.eval3(i);
    out.put("\n");
  }
  out.put(".e\n");
}

}  // namespace

int run(const Run& r) {
  std::FILE* out = r.out;
  std::FILE* err = r.err;
  // Not value-initialised: the large arrays are cleared only as far as the run needs them.
  std::unique_ptr<Generator> g(new Generator);
  try {
    g->load(r.in);
    g->gencode(Out(nullptr));  // a silent pass first: an error leaves no partial program behind
    g->gencode(Out(out));
    if (std::fflush(out) != 0 || std::ferror(out)) error("cannot write the program text");
  } catch (const Error& e) {
    std::fprintf(err, "error: %s\n", e.text);
    return 1;
  }
  return 0;
}

}  // namespace pelkgen
