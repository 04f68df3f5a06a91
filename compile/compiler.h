// The front end `pelkc`: one run reads a Pelk source, prints each global and each translated
// function, resolves references and writes the object file "a.obj".
#pragma once

#include <array>
#include <cstdio>
#include <span>

#include "common/contract.h"
#include "common/objwrite.h"
#include "compile/heap.h"
#include "compile/parser.h"
#include "compile/reader.h"
#include "compile/symtab.h"

namespace pelkc {

// The whole state of one run. It is large: allocate it once (run() does).
class Compiler {
 public:
  Compiler() : parser(reader, names, heap) {}

  // Runs the phases in order and returns the exit status: 0, or 1 after an error (printed on
  // `out` as "error: <message> at line <n>") or when `out` could not be written.
  int run(const pelk::Run& r);

  Reader reader;
  SymbolTable names;
  Heap heap;
  Parser parser;

 private:
  void outobj(const char* fn);
  std::span<const pelk::ObjectSymbol> dumpsymtab();

  std::array<pelk::ObjectSymbol, pelk::OBJECT_MAX_SYMBOLS> objSymbols_{};
};

// One run on a fresh state.
int run(const pelk::Run& r);

}  // namespace pelkc
