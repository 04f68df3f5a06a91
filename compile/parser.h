// The parser: one pass over the tokens that declares names, translates each function body into
// cells and prints each global's name and each translated function. It tells the checks what it
// sees, and records, when asked, where each pair and each printed list came from.
//
// Nesting costs no recursion: the open forms and the operands already translated wait on two
// explicit stacks. Every open form began with its own "(" token and every waiting operand ended
// with its own token, so neither stack can hold more entries than the source has characters.
#pragma once

#include <array>
#include <vector>

#include "common/out.h"
#include "common/print.h"
#include "compile/checks.h"
#include "compile/definitions.h"
#include "compile/heap.h"
#include "compile/reader.h"
#include "compile/symtab.h"
#include "compile/trace.h"

namespace pelkc {

class Parser {
 public:
  Parser(Reader& reader, SymbolTable& names, Heap& heap, Definitions& definitions,
         Checks& checks);

  // Reads the whole program, form by form, until the end marker where a form may begin. With a
  // trace, records where each pair and each printed list came from.
  void parse(pelk::Out& out, Trace* trace = nullptr);

 private:
  // A form whose head is translated and whose operands are being read.
  struct Form {
    Cell head;
    int symbol;  // the head's entry
    int base;    // its first operand's place on the operand stack
    Spot open;   // its "("
  };
  // The top-level form being read, for the message of an unfinished source.
  enum class TopLevel { None, Open, Definition, Let };

  int parseDefinition();
  void parseNameList(bool locals);
  void declareVariable(bool local);
  void parseLet(pelk::Out& out);
  Cell parseExpression();
  template <bool TRACING> Cell expression();
  template <bool TRACING> bool readOperandOrClose(Cell& e);
  template <bool TRACING> Cell closeForm();
  // The name's translation; its entry goes to *symbol when asked for.
  Cell parseName(Use use, int* symbol = nullptr);
  Cell parseNumber();
  Cell parseVariableOperator(pelk::VariableKeyword keyword, int keywordSymbol);
  Cell parseTrap();

  void read();
  void next();
  [[gnu::noinline]] void unusualToken(bool due);
  bool is(const char* text) const;
  bool bracketAsName();
  int lookup();
  Cell cons(Cell head, Cell tail);
  int line() const { return reader_.line(); }
  void declared(int i, const Spot& at);
  void checkDeclaredName() const;
  [[noreturn]] void tableFull() const;
  [[noreturn]] void heapFull() const;
  [[noreturn]] void letInsideDefinition(const Spot& at) const;
  [[noreturn]] void notAForm() const;
  [[noreturn]] void unfinished() const;
  [[noreturn]] void redefinedGlobal(int i) const;
  Symbol& entry(int i) { return names_[i]; }

  // What the trace records, where one is asked for.
  void tracePair(Cell pair, const Spot& first, const Spot& last);
  void traceList(Cell list);

  Reader& reader_;
  SymbolTable& names_;
  Heap& heap_;
  Definitions& definitions_;
  Checks& checks_;

  int declared_ = 0;    // parameters and locals declared so far in the definition being read
  int nextGlobal_ = 1;  // the number the next global variable receives
  TopLevel topLevel_ = TopLevel::None;
  Spot topOpen_{};      // the "(" of the top-level form being read, or of the last one read
  Spot listOpen_{};     // the "(" of the name list being read; line 0 outside one
  // The last definition, when a token other than ")" closed it (0: it was ")"), and that token.
  int wrongCloser_ = 0;
  Spot wrongCloserToken_{};

  int depth_ = 0;         // the forms open on forms_
  int numOperands_ = 0;   // the operands waiting on operands_

  Trace* trace_ = nullptr;
  int linesPrinted_ = 0;              // standard output's lines so far, while tracing
  std::vector<SourceRange> operandRanges_;  // beside operands_, while tracing
  SourceRange closedRange_{};         // the form closeForm() built last, while tracing

  // The large parts last, so that the fields above share a page.
  pelk::ListPrinter printer_;
  // Stacks: an entry is written before it is read, so none is cleared in advance.
  std::array<Form, SOURCE_BUFFER> forms_;
  std::array<Cell, SOURCE_BUFFER> operands_;
};

}  // namespace pelkc
