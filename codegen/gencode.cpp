#include "codegen/gencode.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "codegen/emit.h"
#include "codegen/error.h"
#include "codegen/trace.h"
#include "codegen/translate.h"
#include "common/objread.h"
#include "common/outfile.h"
#include "common/print.h"

namespace pelkgen {

using namespace pelk;

namespace {

// The data section gives the first slot or global this address, the next one the next, and so on.
constexpr int FIRST_DATA_ADDRESS = 100;
// The bytes of "F<n>_" at most, copied whole into each slot's line.
constexpr std::size_t NAME_COPY = 16;
static_assert(NAME_COPY >= 1 + DECIMAL_LENGTH + 1);

// The state of one run: the loaded object file, the registers and labels, the translation, the
// file written. It is large, and allocated once.
class Generator {
 public:
  void load(std::FILE* in) {
    obj_.countedOpcodes = TAKES_A_REGISTER;
    obj_.load(in);
  }
  // A pass that only meets the faults, in the order that printing would meet them: an error leaves
  // no partial program behind. It walks each routine as printing does and prints nothing, but for
  // the routines that what the reader noted shows to be without a fault.
  void check();
  // A pass into memory that records which node pair printed each line.
  void record(Trace& trace);
  void toStream(std::FILE* out);
  // The file is written whole, or not at all.
  void toFile(const char* name);

 private:
  // Prints the whole program to `file` in pass P, whose translator is `translator`; a recording
  // pass records the lines with `recorder`. It runs after check(): the faults are met before.
  template <Pass P>
  void generate(Translator<P>& translator, std::FILE* file, LineRecorder* recorder = nullptr);
  // Calls visit on each function list that becomes a routine: every one up to main's, in the
  // order of the heap.
  template <typename Visit>
  void forEachRoutine(Visit visit) const;
  void dataSection();
  void comment(Cell list);

  ObjectFile obj_;
  Emitter<true> em_{obj_};
  // Its constructor writes only the small fields at its two ends, around name buffers that only a
  // run with an output file uses: placed here, those ends lie on pages that the emitter and the
  // translation touch anyway.
  OutputFile file_;
  Emitter<false> checkingEmitter_{obj_};
  Translator<Pass::Check> checker_{obj_, checkingEmitter_, pending_};
  Translator<Pass::Print> translator_{obj_, em_, pending_};
  Translator<Pass::Record> recordingTranslator_{obj_, em_, pending_};
  PendingForms pending_;
  ListPrinter printer_{obj_.cells.data(), Dialect::CodeGen, obj_.nilMarks()};
};

template <typename Visit>
void Generator::forEachRoutine(Visit visit) const {
  const int last = std::min(obj_.start, obj_.heapEnd - 1);
  for (int i = obj_.nextFunctionList(2); i <= last; i = obj_.nextFunctionList(i + 2)) visit(i);
}

void Generator::check() {
  for (int i = 0; i < obj_.symbolCount; ++i) {
    const ObjectSymbol& s = obj_.symbols[static_cast<std::size_t>(i)];
    if (s.type == SymbolType::Function && s.variables > MAX_FRAME_VARIABLES)
      tooManyVariables(obj_, s.value, s.variables);
  }
  // Each routine's walk starts afresh, with no register in use but its variables: the faults it
  // meets are its own. Without a fun atom or a callee lacking a record, only the registers can
  // fail, and not for a routine whose own pairs hold few atoms that take one.
  const bool onlyRegisters = obj_.functionListsApart() && obj_.callsRecorded();
  int k = 0;
  forEachRoutine([&](int list) {
    const int variables = checkFrame(obj_, list);
    if (!onlyRegisters || variables + obj_.countedAtoms(k) > HIGHEST_TEMPORARY)
      checker_.translate(list);
    ++k;
  });
}

// A function's slots F<n>_1 to F<n>_<variables>, a global's word G<g>, in the records' order.
void Generator::dataSection() {
  Out& text = em_.text();
  text.append(".s\n");
  int address = FIRST_DATA_ADDRESS;
  for (int i = 0; i < obj_.symbolCount; ++i) {
    const ObjectSymbol& s = obj_.symbols[static_cast<std::size_t>(i)];
    if (s.type == SymbolType::Function) {
      // The slots' names differ only in k: "F<n>_" is written once, and copied into each line in
      // a copy of fixed size, past its end into the room taken for the line.
      char name[NAME_COPY];
      const std::size_t length =
          static_cast<std::size_t>(piece::putAll(name, "F", s.value, "_") - name);
      for (int k = 1; k <= s.variables; ++k) {
        char* o = text.room(NAME_COPY + 2 * DECIMAL_LENGTH + 2);
        std::memcpy(o, name, NAME_COPY);
        text.done(piece::putAll(o + length, k, " ", address++, "\n"));
      }
    } else if (s.type == SymbolType::Global) {
      text.append("G", s.value, " ", address++, "\n");
    }
  }
}

// The function's list as a comment line, or lines, that the assembler passes over.
void Generator::comment(Cell list) {
  Out& text = em_.text();
  text.append(";; ");
  printer_.print(text, list, COMMENT_WIDTH, ";; ");
  text.append("\n");
}

template <Pass P>
void Generator::generate(Translator<P>& translator, std::FILE* file, LineRecorder* recorder) {
  Out& text = em_.text();
  text.setFile(file);
  em_.startProgram();
  dataSection();
  text.append(".a 0\n.c\n");
  forEachRoutine([&](int list) {
    if (recorder) recorder->enter(list);
    comment(list);
    translator.translate(list);
    if (recorder) recorder->enter(0);
    text.append("\n");
  });
  text.append(".e\n");
  text.flush();
  if (recorder) recorder->finish();
}

void Generator::record(Trace& trace) {
  LineRecorder recorder(trace.linePairs);
  if (!recorder.file()) throw std::bad_alloc();
  recorder.attach(em_.text());
  // The text lets go of the recorder's stream before the stream goes, however the pass ends.
  struct Detach {
    Out& text;
    ~Detach() { text.setFile(nullptr); }
  } detach{em_.text()};
  recordingTranslator_.record(&recorder);
  generate(recordingTranslator_, recorder.file(), &recorder);
  // The text goes nowhere but into the recorder: a write that failed there found no memory.
  if (em_.text().error() != 0 || std::fflush(recorder.file()) != 0) throw std::bad_alloc();
}

void Generator::toStream(std::FILE* out) {
  generate(translator_, out);
  int error = em_.text().error();
  if (error == 0) error = flushError(out);
  if (error != 0) generatorError("", "cannot write standard output: %s", std::strerror(error));
}

void Generator::toFile(const char* name) {
  if (!file_.open(name)) generatorError("", "cannot write %s: %s", name, file_.reason());
  generate(translator_, file_.file());
  em_.text().setFile(nullptr);  // the file is closed next
  if (!file_.commit(em_.text().error()))
    generatorError("", "cannot write %s: %s", name, file_.reason());
}

void reportRun(Reporter& reporter, const std::string& text, const char* fix = "") {
  Diagnostic d;
  d.text = text;
  d.fix = fix;
  reporter.report(d);
}

void report(Reporter& reporter, const Run& r, const ObjectFileError& e) {
  if (e.readError != 0) {
    reportRun(reporter,
              std::string("cannot read ") + r.inputName + ": " + std::strerror(e.readError));
    return;
  }
  Diagnostic d;
  d.file = r.inputName;
  d.at = e.at;
  d.text = e.text;
  d.sourceLine = e.sourceLine();
  d.fix = e.fix;
  reporter.report(d);
}

int generateProgram(const Run& r, Trace* trace, Reporter& reporter) {
  // Not value-initialised: the large arrays are cleared only as far as the run needs them.
  std::unique_ptr<Generator> g(new (std::nothrow) Generator);
  if (!g) {
    const std::size_t kib = sizeof(Generator) / 1024 + 1;
    reportRun(reporter, "out of memory: a run needs " + std::to_string(kib) + " KiB");
    return 1;
  }
  try {
    g->load(r.in);
    g->check();
    if (trace) g->record(*trace);
    if (r.outputName)
      g->toFile(r.outputName);
    else
      g->toStream(r.out);
    return 0;
  } catch (const ObjectFileError& e) {
    report(reporter, r, e);
  } catch (const GeneratorError& e) {
    reportRun(reporter, e.text, e.fix);
  } catch (const std::bad_alloc&) {
    reportRun(reporter, "out of memory");
  }
  if (trace) trace->linePairs.clear();
  return 1;
}

}  // namespace

int run(const Run& r) { return run(r, nullptr); }

int run(const Run& r, Trace* trace) {
  Reporter reporter("pelkgen", r.err, r.messages, r.collect);
  const int status = generateProgram(r, trace, reporter);
  reporter.finish();
  return status;
}

}  // namespace pelkgen
