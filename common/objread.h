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
#include <cstdio>

#include "common/objfile.h"

namespace pelk {

// The first fault found in an object file ("line N: ..."), or by the code generator in what it
// translates; text is the message, with no line break.
struct ObjError {
  char text[200];
};

class ObjectFile {
 public:
  // A frame saves r1 to r(lv + 2); more locals would take in the stack pointer.
  static constexpr int MAXLOCALS = STACK_POINTER_REGISTER - 3;

  // Reads the whole file into a fresh object; throws ObjError at the first fault.
  void loadobj(std::FILE* in);

  // The index of the first record of this type and val, or -1.
  int findRef(SymbolType type, int ref) const;

  // A pair's head and tail; NIL for NIL. An atom standing where a list should go is the last
  // element of that list (this is how the printer shows it), so its head is the atom itself.
  Cell head(Cell e) const { return isAtom(e) ? e : e == NIL ? NIL : M[e]; }
  Cell tail(Cell e) const { return isAtom(e) || e == NIL ? NIL : M[e + 1]; }

  // Only the loaded cells, below len, are ever read; the rest are not cleared.
  std::array<Cell, MEMEND> M;
  int start = 0;     // the last cell index scanned for function lists
  int len = 2;       // the first cell index not loaded
  int numNames = 0;
  std::array<ObjectSymbol, OBJECT_MAX_SYMBOLS> symtab{};

 private:
  class Fields;
  void loadPairs(Fields& in, int size);
  void checkLink(const Fields& in, int pair, Cell link, const char* part);
  void loadsym(Fields& in);
  bool isFunList(int e) const;

  // For each pair, the pair whose head or tail names it (0: none yet). loadPairs clears the part
  // that the file's pairs use.
  std::array<Cell, MEMEND / 2> namedBy_;
};

}  // namespace pelk
