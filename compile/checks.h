// The checks: the parser tells them what it sees, a step at a time, before the symbol table
// changes; they judge it against the table and the definitions read so far, and record what is
// likely not what the writer of the source meant as events for the warnings. What the parser
// tells of is the reader's current token unless it says otherwise.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "common/data.h"
#include "compile/definitions.h"
#include "compile/events.h"
#include "compile/reader.h"
#include "compile/symtab.h"

namespace pelkc {

bool isKeyword(pelk::SymbolType t);

// The operand counts of a form, by the opcode of its head, of which judgeForm says nothing: those
// its head takes, any number for a head that takes none of its own, and none for a variable. A
// call's count is judged against its callee's, always.
struct FittingOperands {
  int least;
  int most;
};
inline constexpr auto FITTING_OPERANDS = [] {
  using pelk::Opcode;
  std::array<FittingOperands, pelk::OPCODE_MASK + 1> fitting{};
  fitting.fill({0, INT_MAX});
  for (const pelk::OpcodeInfo& info : pelk::OPCODES)
    if (info.operands.most > 0)
      fitting[static_cast<std::size_t>(info.op)] = {info.operands.least, info.operands.most};
  fitting[pelk::number(Opcode::Call)] = {1, 0};
  fitting[pelk::number(Opcode::GetLocal)] = {0, 0};
  fitting[pelk::number(Opcode::LoadGlobal)] = {0, 0};
  return fitting;
}();

class Checks {
 public:
  Checks(const Reader& reader, const SymbolTable& names, const Definitions& definitions,
         EventLog& log)
      : reader_(reader), names_(names), definitions_(definitions), log_(log) {}

  // Off (-w): nothing is checked. The parser asks before a check that costs it work.
  void enable(bool on) { on_ = on; }
  bool on() const { return on_; }

  // The token holds bytes the reader tells of (Reader::oddBytes).
  void oddBytes();
  // A byte 127 where a form may begin, before the end of the source.
  void endByte();
  // A bracket where a name is due, taken for the name.
  void bracketAsName();

  // The name after "def", before it becomes a function (`bracket`: a bracket taken for it).
  void definitionNamed(int symbol, bool bracket);
  // A name in a parameter or local list, before it becomes a variable.
  void variableDeclared(int symbol, bool local);
  // The token that closes a definition is not ")".
  void wrongCloser();

  // A number token as an operand, with the value it gives.
  void number(const char* text, std::uint32_t value);
  // The token after sys, with the trap number it gives.
  void trapNumber(const char* text, std::uint32_t value);
  // A name translated as an operand or a head. Most are locals of their own definition, keywords
  // and functions at a form's head (judged with the form) or globals, of which nothing is said:
  // those need no more than a look.
  void nameRead(int symbol, Use use) {
    using pelk::SymbolType;
    const Symbol& s = names_[symbol];
    if (!on_) return;
    if (s.type == SymbolType::Local ? s.definition != definitions_.current()
                                    : s.type == SymbolType::Undeclared ||
                                          (use == Use::Operand && s.type != SymbolType::Global))
      judgeName(symbol, use);
  }
  // The variable's name after set, setv or vec (`keyword`).
  void variableNamed(int keyword, int symbol);
  // A form is complete at its ")": its head's word and entry, its "(" and its operands. Most
  // forms have as many operands as their head takes, which a look at a table tells.
  void formClosed(pelk::Cell head, int symbol, const Spot& open, int operands) {
    if (!on_ || !pelk::isAtom(head)) return;
    const FittingOperands& fits = FITTING_OPERANDS[static_cast<std::size_t>(pelk::atomOp(head))];
    if (operands >= fits.least && operands <= fits.most) return;
    judgeForm(head, symbol, open, operands);
  }

 private:
  void add(const Event& e) { log_.add(e); }
  void judgeName(int symbol, Use use);
  void judgeForm(pelk::Cell head, int symbol, const Spot& open, int operands);
  void undeclared(int symbol, Use use, int keyword);
  void foreignLocal(int symbol);
  void call(int function, int arguments, const Spot& at);

  const Reader& reader_;
  const SymbolTable& names_;
  const Definitions& definitions_;
  EventLog& log_;
  bool on_ = true;
};

}  // namespace pelkc
