// The parser: one pass over the tokens that declares names, translates each function body into
// cells and prints each global's name and each translated function.
//
// Nesting costs no recursion: the open forms and the operands already translated wait on two
// explicit stacks. Every open form began with its own "(" token and every waiting operand ended
// with its own token, so neither stack can hold more entries than the source has characters.
#pragma once

#include <array>
#include <span>

#include "common/out.h"
#include "common/print.h"
#include "compile/heap.h"
#include "compile/reader.h"
#include "compile/symtab.h"

namespace pelkc {

// A definition's own pairs: from its first cell up to its function list, the last pair it built.
struct Definition {
  int first;
  int list;
};

// Each definition builds at least two pairs.
constexpr int MAXDEFS = pelk::HEAP_CELLS / 4;

class Parser {
 public:
  Parser(Reader& reader, SymbolTable& names, Heap& heap);

  // Reads the whole program, form by form, until the end marker where a form may begin.
  void parse(pelk::Out& out);
  // The definitions in source order.
  std::span<const Definition> definitions() const;

 private:
  // A form whose head is translated and whose operands are being read.
  struct Form {
    Cell head;
    int base;   // its first operand's place on the operand stack
  };

  int parseDef();
  void parseNL();
  void parseLet(pelk::Out& out);
  Cell parseExp();
  bool parseEL(Cell& e);
  Cell parseName();
  Cell parseVarOp(pelk::VariableKeyword keyword);

  void next();
  bool is(const char* text) const;
  void declaredName() const;
  void expect(const char* text) const;
  symrec& entry(int i) { return names_.symtab[i]; }

  Reader& reader_;
  SymbolTable& names_;
  Heap& heap_;
  pelk::ListPrinter printer_;

  // Stacks: an entry is written before it is read, so none is cleared in advance.
  std::array<Form, MAXFIN> forms_;
  int depth_ = 0;
  std::array<Cell, MAXFIN> operands_;
  int numOperands_ = 0;
  std::array<Definition, MAXDEFS> defs_;
  int numDefs_ = 0;
};

}  // namespace pelkc
