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
#include "compile/warnings.h"

namespace pelkc {

// One function definition: its own pairs, from its first cell up to its function list (the last
// pair it built), and what the warnings tell of it.
struct Definition {
  int first;
  int list;
  int symbol;     // the function's entry
  int line;       // where its "(" stands
  int arity;      // its parameters, and
  int variables;  // its parameters and locals, as its name lists declared them
};

// Each definition builds at least two pairs.
constexpr int MAX_DEFINITIONS = Heap::MAX_PAIRS / 2;

class Parser {
 public:
  Parser(Reader& reader, SymbolTable& names, Heap& heap, Warnings& warnings);

  // Reads the whole program, form by form, until the end marker where a form may begin.
  void parse(pelk::Out& out);
  // The definitions read in full, in source order.
  std::span<const Definition> definitions() const;
  // Definition number k (counted from 1), the one being read included.
  const Definition& definition(int k) const { return defs_[static_cast<std::size_t>(k - 1)]; }

 private:
  // A form whose head is translated and whose operands are being read.
  struct Form {
    Cell head;
    int symbol;  // the head's entry
    int base;    // its first operand's place on the operand stack
    int line;    // where its "(" stands
  };
  // The top-level form being read, for the note of an unfinished source.
  enum class TopLevel { None, Open, Definition, Let };

  int parseDefinition();
  void parseNameList(bool locals);
  void declareVariable(bool local);
  void parseLet(pelk::Out& out);
  Cell parseExpression();
  bool readOperandOrClose(Cell& e);
  Cell closeForm();
  // The name's translation; its entry goes to *symbol when asked for.
  Cell parseName(Use use, int* symbol = nullptr);
  Cell parseNumber();
  Cell parseVariableOperator(pelk::VariableKeyword keyword, int keywordSymbol);
  Cell parseTrap();

  void next();
  bool is(const char* text) const;
  int lookup();
  Cell cons(Cell head, Cell tail);
  int line() const { return reader_.line(); }
  int currentDefinition() const { return numDefs_ + 1; }
  void declared(Symbol& s, int line);
  void checkDeclaredName() const;
  bool bracketAsName();
  void checkRedefinition(int i, bool bracket);
  void checkCall(int i, int arguments, int line);
  void checkOperands(const Form& form, int operands);
  void checkForeignLocal(int i);
  void undeclared(int i, Use use, int keywordSymbol);
  [[noreturn]] void notAForm() const;
  [[noreturn]] void unfinished() const;
  [[noreturn]] void redefinedGlobal(int i) const;
  Symbol& entry(int i) { return names_[i]; }

  Reader& reader_;
  SymbolTable& names_;
  Heap& heap_;
  Warnings& warnings_;
  pelk::ListPrinter printer_;

  int declared_ = 0;    // parameters and locals declared so far in the definition being read
  int nextGlobal_ = 1;  // the number the next global variable receives
  TopLevel topLevel_ = TopLevel::None;
  int topLine_ = 0;     // where the top-level form being read begins
  int listLine_ = 0;    // where the name list being read begins, 0 outside one
  int oddCloser_ = 0;   // the last definition, when a token other than ")" closed it; else 0
  int closerStart_ = 0, closerLength_ = 0, closerLine_ = 0;

  // Stacks: an entry is written before it is read, so none is cleared in advance.
  std::array<Form, SOURCE_BUFFER> forms_;
  int depth_ = 0;
  std::array<Cell, SOURCE_BUFFER> operands_;
  int numOperands_ = 0;
  std::array<Definition, MAX_DEFINITIONS + 1> defs_;  // and the one being read
  int numDefs_ = 0;
};

}  // namespace pelkc
