#include "codegen/gencode.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "codegen/emit.h"
#include "codegen/translate.h"
#include "common/objread.h"
#include "common/outfile.h"
#include "common/print.h"

namespace pelkgen {

using namespace pelk;

namespace {

// The data section gives the first slot or global this address, the next one the next, and so on.
constexpr int FIRST_DATA_ADDRESS = 100;

// The state of one run: the loaded object file, the registers and labels, the translation.
class Generator {
 public:
  void load(std::FILE* in) { obj_.load(in); }
  // Prints the whole program to `file`; nullptr: a silent pass that only meets the faults.
  void generate(std::FILE* file);

 private:
  void dataSection();
  void comment(Cell list);

  ObjectFile obj_;
  Emitter em_;
  Translator translator_{obj_, em_};
  ListPrinter printer_{obj_.cells.data(), Dialect::CodeGen};
};

void Generator::dataSection() {
  Out& text = em_.text();
  text.print(".s\n");
  int address = FIRST_DATA_ADDRESS;
  for (int i = 0; i < obj_.symbolCount; ++i) {
    const ObjectSymbol& s = obj_.symbols[static_cast<std::size_t>(i)];
    if (s.type == SymbolType::Function) {
      for (int k = 1; k <= s.lv; ++k) text.print("F%d_%d %d\n", s.val, k, address++);
    } else if (s.type == SymbolType::Global) {
      text.print("G%d %d\n", s.val, address++);
    }
  }
}

// The function's list as a comment line, or lines, that the assembler passes over.
void Generator::comment(Cell list) {
  Out& text = em_.text();
  text.print(";; ");
  printer_.prList(text, list, COMMENT_WIDTH, ";; ");
  text.print("\n");
}

// Every function list up to main's, in the order of the heap, becomes a routine.
void Generator::generate(std::FILE* file) {
  em_.startProgram(file);
  Out& text = em_.text();
  dataSection();
  text.print(".a 0\n.c\n");
  for (int i = 2; i <= obj_.mainList && i < obj_.heapSize; i += 2) {
    if (!isAtomOf(obj_.cells[static_cast<std::size_t>(i)], Opcode::Function)) continue;
    if (file) comment(i);
    translator_.translate(i);
    text.print("\n");
  }
  text.print(".e\n");
  text.flush();
}

void toStream(Generator& g, std::FILE* out) {
  g.generate(out);
  if (const int error = flushError(out))
    generatorError(0, "cannot write the program text to standard output: %s",
                   std::strerror(error));
}

// The file is written whole, or not at all.
void toFile(Generator& g, const char* name) {
  OutputFile file;
  if (!file.open(name))
    generatorError(0, "cannot write the program text to %s: %s", name, file.reason());
  g.generate(file.file());
  if (!file.commit())
    generatorError(0, "cannot write the program text to %s: %s", name, file.reason());
}

void report(std::FILE* err, const GeneratorError& e) {
  if (e.line > 0)
    std::fprintf(err, "error: line %d: %s\n", e.line, e.text);
  else
    std::fprintf(err, "error: %s\n", e.text);
}

}  // namespace

int run(const Run& r) { return run(r, nullptr); }

int run(const Run& r, Trace* /*trace*/) {
  try {
    // Not value-initialised: the large arrays are cleared only as far as the run needs them.
    std::unique_ptr<Generator> g(new Generator);
    g->load(r.in);
    g->generate(nullptr);  // a silent pass first: an error leaves no partial program behind
    if (r.outputName)
      toFile(*g, r.outputName);
    else
      toStream(*g, r.out);
  } catch (const GeneratorError& e) {
    report(r.err, e);
    return 1;
  } catch (const std::bad_alloc&) {
    report(r.err, GeneratorError{0, "out of memory"});
    return 1;
  }
  return 0;
}

}  // namespace pelkgen
