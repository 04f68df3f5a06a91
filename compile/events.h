// What the checks found while the source was read, one struct per kind of warning. The checks
// record each as an event when they see it; the warnings are written from the events once the
// run knows what they depend on (whether a name is declared later, whether main comes last).
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <span>
#include <type_traits>
#include <variant>

#include "compile/definitions.h"
#include "compile/reader.h"

namespace pelkc {

// Where an undeclared name stands: as an operand, at the head of a form, or as the variable that
// set, setv or vec take.
enum class Use { Operand, Head, Variable };

// What a parameter or local was before its name list made it a variable of its definition.
enum class Former { Function, Global, Keyword, SameDefinition };

namespace event {

// The first carriage return in a token; `endsLine`: it stands before a line feed.
struct CarriageReturn {
  Spot at;
  bool endsLine;
};
// The first token that begins with a NUL byte: its bytes up to the next delimiter.
struct NulByte {
  Spot at;
};
// A byte 127 where a form may begin, before the end of the source.
struct EndByte {
  Spot at;
};
// A name not declared where it stands. `keyword`: the entry of set, setv or vec for Use::Variable.
struct Undeclared {
  Spot at;
  int symbol;
  Use use;
  int keyword;
  int definition;  // the definition it stands in
};
// "(" or ")" where a name is due, taken for the name.
struct BracketAsName {
  Spot at;
};
// A number at the head of a form.
struct NumberAtHead {
  Spot at;
};
// A local of another definition: `owner` declared it (at `declared`) with the number `number`.
struct ForeignLocal {
  Spot at;
  int symbol;
  int owner;
  Spot declared;
  int number;
  int definition;  // the definition it stands in
};
// A keyword as an operand.
struct KeywordAsOperand {
  Spot at;
  int keyword;
};
// set, setv or vec on a name that is neither a variable nor undeclared: the atom takes the
// entry's value as a global's number.
struct NotAVariable {
  Spot at;
  int symbol;
  int global;
  int keyword;
};
// A number outside what an atom holds, and the low 24 bits it keeps; `trap`: it follows sys.
struct NumberOutOfRange {
  Spot at;
  int kept;
  bool trap;
};
// "-" alone as an operand.
struct LoneMinus {
  Spot at;
};
// The token after sys is no number; `read`: the trap number taken from it.
struct NotATrapNumber {
  Spot at;
  int read;
};
// A form with fewer or more operands than its opcode takes.
struct OperandCount {
  Spot form;
  int keyword;  // the head's entry
  int opcode;
  int operands;
};
// A call that passes another number of arguments than the callee has parameters, as the callee
// stood when the call was read.
struct ArgumentCount {
  Spot call;
  int function;
  int arguments;
  int arity;
  int variables;
  Spot defined;  // the callee's name in its definition
};
// A parameter, local or global at the head of a form that has operands.
struct VariableAtHead {
  Spot form;
  int variable;
  int operands;
};
// A definition closed by a token other than ")".
struct WrongCloser {
  Spot token;
  int definition;
};
// A function defined again: `earlier` is the definition it had.
struct DefinedAgain {
  Spot name;
  int definition;
  int earlier;
};
// A definition that makes a global, declared at `global`, a function.
struct GlobalMadeFunction {
  Spot name;
  int symbol;
  Spot global;
};
// A definition that makes a keyword a function.
struct KeywordMadeFunction {
  Spot name;
  int symbol;
};
// A parameter or local that takes over a name: what it was, declared at `earlier` (none for a
// keyword).
struct VariableTakesOver {
  Spot name;
  int symbol;
  Former was;
  bool local;
  Spot earlier;
  int definition;
};
// A definition read after main's: whether it gets code depends on where main ends up.
struct DefinedAfterMain {
  Spot name;
  int definition;
};

}  // namespace event

using Event =
    std::variant<event::CarriageReturn, event::NulByte, event::EndByte, event::Undeclared,
                 event::BracketAsName, event::NumberAtHead, event::ForeignLocal,
                 event::KeywordAsOperand, event::NotAVariable, event::NumberOutOfRange,
                 event::LoneMinus, event::NotATrapNumber, event::OperandCount,
                 event::ArgumentCount, event::VariableAtHead, event::WrongCloser,
                 event::DefinedAgain, event::GlobalMadeFunction, event::KeywordMadeFunction,
                 event::VariableTakesOver, event::DefinedAfterMain>;

// The warnings shown in one run; a note says how many more there were.
constexpr int MAX_WARNINGS_SHOWN = 100;

// The events in the order recorded, as far as the warnings shown need them: every warning but one
// of a definition after main is written, so once one more than are shown of those is kept, the
// later events are only counted, and a source with a warning at every token keeps a few kilobytes.
// Whether a definition after main gets no code depends on the definition of main that comes
// last, so of those the log counts the ones since main was last defined.
class EventLog {
 public:
  void add(const Event& e) {
    const bool afterMain = std::holds_alternative<event::DefinedAfterMain>(e);
    if (othersKept_ > MAX_WARNINGS_SHOWN || count_ == MAX_KEPT) {
      ++(afterMain ? laterAfterMain_ : laterOthers_);
      return;
    }
    ::new (slots_[static_cast<std::size_t>(count_++)].bytes) Event(e);
    if (!afterMain) ++othersKept_;
  }
  // Main is defined (again): the definitions counted so far come before it.
  void mainDefined() { laterAfterMain_ = 0; }

  // The events kept.
  std::span<const Event> all() const {
    return {std::launder(reinterpret_cast<const Event*>(slots_.data())),
            static_cast<std::size_t>(count_)};
  }
  // The warnings of the events only counted; those of the definitions after main only when
  // `afterMainCount` (the whole source was read and main is a function).
  int later(bool afterMainCount) const {
    return laterOthers_ + (afterMainCount ? laterAfterMain_ : 0);
  }

 private:
  // Every definition records at most one DefinedAfterMain; the other events kept are one more
  // than are shown.
  static constexpr int MAX_KEPT = MAX_DEFINITIONS + MAX_WARNINGS_SHOWN + 1;

  // Raw storage, so that the log costs nothing until an event is written (an array of variants
  // would construct every one). The events are trivially destructible.
  struct Slot {
    alignas(Event) unsigned char bytes[sizeof(Event)];
  };
  static_assert(std::is_trivially_destructible_v<Event> && sizeof(Slot) == sizeof(Event));
  std::array<Slot, MAX_KEPT> slots_;
  // After the slots, so that they share a page with what follows the log.
  int count_ = 0;
  int othersKept_ = 0;      // the events kept that are not DefinedAfterMain
  int laterOthers_ = 0;     // the events only counted that are not DefinedAfterMain
  int laterAfterMain_ = 0;  // the DefinedAfterMain only counted, since main was last defined
};

}  // namespace pelkc
