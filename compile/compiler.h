// The front end `pelkc`: one run reads a Pelk source, prints each global and each translated
// function, resolves references and writes the object file ("a.obj" unless the run names another).
#pragma once

#include <cstdio>

#include "common/contract.h"
#include "common/objfile.h"
#include "common/out.h"
#include "common/outfile.h"
#include "compile/checks.h"
#include "compile/definitions.h"
#include "compile/error.h"
#include "compile/events.h"
#include "compile/heap.h"
#include "compile/messages.h"
#include "compile/parser.h"
#include "compile/reader.h"
#include "compile/symtab.h"
#include "compile/trace.h"

namespace pelkc {

// The whole state of one run. It is large: allocate it once (run() does).
class Compiler {
 public:
  Compiler()
      : messages_(reader, names, definitions),
        checks(reader, names, definitions, events),
        parser(reader, names, heap, definitions, checks) {}

  // Runs the phases in order and returns the exit status: 0, or 1 after an error (printed on
  // standard output as "error: <message> at line <n>", and on standard error with its place and
  // notes), when -Werror made a warning an error, or when standard output could not be written.
  // Every message goes through one Reporter. The object file is written only after a run without
  // error, and only once standard output has been written in full. With a trace, what the output
  // came from is recorded there.
  int run(const pelk::Run& r, Trace* trace = nullptr);

  // The parts in the order laid out in memory. A run touches only the start of most of the large
  // arrays, so the small parts stand where they share the pages a run touches anyway: the first
  // (the allocation's own header is written there), and those between the end of the event log
  // and the start of the source.
 private:
  Messages messages_;
  pelk::Out out_;        // standard output
  std::FILE* outFile_ = nullptr;
  pelk::Out objectOut_;  // the object file
  bool warningsReported_ = false;
  int outputError_ = 0;  // why standard output failed, once it has

 public:
  Checks checks;
  EventLog events;  // its counters come last

 private:
  pelk::OutputFile file_;

 public:
  Reader reader;  // the source comes last
  SymbolTable names;
  Heap heap;
  Definitions definitions;
  Parser parser;

 private:
  void translate(const pelk::Run& r, Trace* trace);
  void reportWarnings(bool finished);
  bool writeObject(const pelk::Run& r, bool keep);
  bool isObjectSymbol(int i) const;
  int writeObjectTo(int start);
  bool outputWritten(std::FILE* file);
  [[noreturn]] void cannotWrite(const char* name, const char* reason) const;

};

// One run on a fresh state; with a trace, what the run's output came from is recorded there.
int run(const pelk::Run& r);
int run(const pelk::Run& r, Trace* trace);

}  // namespace pelkc
