// The object-file reader: loads the cell heap and the symbol table that the front end wrote to
// "a.obj", and checks every field on the way.
//
// The file is a stream of fields separated by white space: the header "start heapSize", one line
// "index ty op arg nxt" per pair from 2 up to heapSize - 2, the count of symbol records, and the
// records "name type val arity lv". The reader takes nothing on trust: a file that is truncated,
// holds a field that is not a decimal number, or describes anything but proper, unshared lists is
// refused with a message that gives the line of the fault. After a successful load every head or
// tail that is a pair names a lower, loaded pair that nothing else names, and every function
// record names a loaded list headed by a fun atom, so a reader of the heap can walk it without
// further checks.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "common/objfile.h"

namespace pelk {

// The code generator's one error: the first fault found in its object file, by this reader (with
// the line the fault stands on) or by the translation (no line), or a failure of the run itself
// (its output, its memory). The run prints it once: "error: line N: text", or "error: text".
struct GeneratorError {
  int line;        // the object file's line of the fault; 0 when it has none
  char text[200];  // the message, without a line break

  // The error of that line whose message `format` and `args` give, as vprintf would print it.
  static GeneratorError of(int line, const char* format, std::va_list args);
};

// Throws the GeneratorError of that line whose message `format` and the arguments give.
[[noreturn]] void generatorError(int line, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// The most locals a frame holds: a routine saves r1 to r(locals + 2), and more would take in the
// stack pointer.
constexpr int MAX_FRAME_LOCALS = STACK_POINTER_REGISTER - 3;
static_assert(MAX_FRAME_LOCALS + 2 < STACK_POINTER_REGISTER);

class ObjectFile {
 public:
  // Reads the whole file into a fresh object; throws GeneratorError at the first fault.
  void load(std::FILE* in);

  // The first record of this type and val, or nullptr.
  const ObjectSymbol* findSymbol(SymbolType type, int val) const;

  // A pair's head and tail; NIL for NIL. An atom standing where a list should go is the last
  // element of that list (this is how the printer shows it), so its head is the atom itself.
  Cell head(Cell e) const { return isAtom(e) ? e : e == NIL ? NIL : cells[e]; }
  Cell tail(Cell e) const { return isAtom(e) || e == NIL ? NIL : cells[e + 1]; }

  // Only the loaded cells, below heapSize, and records, below symbolCount, are ever read; the rest
  // are not cleared.
  std::array<Cell, MEMEND> cells;
  int mainList = 0;  // the header's first field: the last cell index scanned for function lists
  int heapSize = 2;  // the first cell index not loaded
  int symbolCount = 0;
  std::array<ObjectSymbol, OBJECT_MAX_SYMBOLS> symbols;

  // The names the front end's fuzz target still uses, until it moves to load() and GeneratorError.
  void loadobj(std::FILE* in) { load(in); }

 private:
  class Fields;
  void loadPairs(Fields& in, int size);
  void checkLink(const Fields& in, int pair, Cell link, const char* part);
  Cell namer(Cell link, int pair) const;
  void loadSymbols(Fields& in);
  bool isFunctionList(int e) const;

  // A bit for each pair, set once a head or tail names it. loadPairs clears the part that the
  // file's pairs use.
  static constexpr int NAMED_BITS = 64;
  std::array<std::uint64_t, MEMEND / 2 / NAMED_BITS + 1> named_;
};

using ObjError = GeneratorError;  // the front end's fuzz target's name for it; see loadobj

}  // namespace pelk
