// The front end `pelkc`: one run reads a Pelk source, prints each global and each translated
// function, resolves references and writes the object file ("a.obj" unless the run names another).
#pragma once

#include <array>
#include <cstdio>
#include <span>
#include <vector>

#include "common/contract.h"
#include "common/objfile.h"
#include "common/outfile.h"
#include "compile/error.h"
#include "compile/heap.h"
#include "compile/parser.h"
#include "compile/reader.h"
#include "compile/symtab.h"
#include "compile/warnings.h"

namespace pelkc {

// The whole state of one run. It is large: allocate it once (run() does).
class Compiler {
 public:
  Compiler() : reader(warnings), parser(reader, names, heap, warnings) {}

  // Runs the phases in order and returns the exit status: 0, or 1 after an error (printed on
  // `out` as "error: <message> at line <n>", with its note on `err`) or when `out` could not be
  // written (said on `err`). The object file is written only after a run without error, and only
  // once `out` has been written in full.
  int run(const pelk::Run& r);

  Warnings warnings;
  Reader reader;
  SymbolTable names;
  Heap heap;
  Parser parser;

 private:
  void translate(const pelk::Run& r, pelk::Out& out, pelk::Out& err);
  void printWarnings(pelk::Out& out, pelk::Out& err, const pelk::Run& r, const Context& context);
  bool writeObject(const pelk::Run& r, pelk::Out& out, pelk::OutputFile& file);
  std::span<const pelk::ObjectSymbol> objectSymbols();
  bool outputWritten(pelk::Out& out, std::FILE* file);
  [[noreturn]] void cannotWrite(const char* name, const char* reason) const;

  bool warningsPrinted_ = false;
  int outputError_ = 0;  // why standard output failed, once it has
  std::array<pelk::ObjectSymbol, pelk::OBJECT_MAX_SYMBOLS> objectSymbols_{};
};

// Where the front end's output came from, recorded only when a run is asked for it (the
// playground follows an expression through every stage with it).
struct SourceRange {
  int line = 0, column = 0;        // the first byte, counted from 1; line 0: none
  int endLine = 0, endColumn = 0;  // one past the last byte
};

struct Trace {
  // For each pair the run built, at its cell index / 2: the form or the token it came from.
  std::vector<SourceRange> pairs;
  // Each list printed on standard output: the line it stands on (counting from 0), and for the
  // list itself and every list within it, its first pair and the bytes [begin, end) it takes on
  // that line.
  struct SubList {
    int pair;
    int begin, end;
  };
  struct PrintedList {
    int line;
    std::vector<SubList> lists;
  };
  std::vector<PrintedList> printed;
};

// One run on a fresh state; with a trace, what the run's output came from is recorded there.
int run(const pelk::Run& r);
int run(const pelk::Run& r, Trace* trace);

}  // namespace pelkc
