// The checks: the parser tells them what it sees, a step at a time, before the symbol table
// changes; they judge it against the table and the definitions read so far, and record what is
// likely not what the writer of the source meant as events for the warnings.
#pragma once

#include <cstdint>

#include "common/data.h"
#include "compile/definitions.h"
#include "compile/events.h"
#include "compile/reader.h"
#include "compile/symtab.h"

namespace pelkc {

bool isKeyword(pelk::SymbolType t);

class Checks {
 public:
  Checks(const SymbolTable& names, const Definitions& definitions, EventLog& log)
      : names_(names), definitions_(definitions), log_(log) {}

  // Off (-w): nothing is checked. The parser asks before a check that costs it work.
  void enable(bool on) { on_ = on; }
  bool on() const { return on_; }

  // The token the reader has just read holds bytes it tells of (Reader::oddBytes).
  void oddBytes(const Reader& reader);
  // A byte 127 where a form may begin, before the end of the source.
  void endByte(const Spot& at);
  // A bracket where a name is due, taken for the name.
  void bracketAsName(const Spot& at);

  // The name after "def", before it becomes a function (`bracket`: a bracket taken for it).
  void definitionNamed(int symbol, const Spot& at, bool bracket);
  // A name in a parameter or local list, before it becomes a variable.
  void variableDeclared(int symbol, const Spot& at, bool local);
  // The token that closes a definition is not ")".
  void wrongCloser(const Spot& at);

  // A number token as an operand, with the value it gives.
  void number(const char* text, const Spot& at, std::uint32_t value);
  // The token after sys, with the trap number it gives.
  void trapNumber(const char* text, const Spot& at, std::uint32_t value);
  // A name translated as an operand or a head.
  void nameRead(int symbol, Use use, const Spot& at);
  // The variable's name after set, setv or vec (`keyword`).
  void variableNamed(int keyword, int symbol, const Spot& at);
  // A form is complete: its head's word and entry, its "(" and ")", its operands.
  void formClosed(pelk::Cell head, int symbol, const Spot& open, const Spot& close, int operands);

 private:
  void add(const Event& e) { log_.add(e); }
  void undeclared(int symbol, Use use, int keyword, const Spot& at);
  void foreignLocal(int symbol, const Spot& at);
  void call(int function, int arguments, const Spot& at);

  const SymbolTable& names_;
  const Definitions& definitions_;
  EventLog& log_;
  bool on_ = true;
};

}  // namespace pelkc
