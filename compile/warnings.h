// The warnings of the front end: constructs it translates without an error but in a way the
// writer of the source is unlikely to mean. The parts of the front end record each one as an event
// while they read the source; some can be judged only once more of the source is known (a name
// used before its declaration, a function defined after main). Printing judges them all, in the
// order met, on standard error as "FILE:LINE: warning: TEXT"; each text says what the compiler
// does with the construct.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/out.h"
#include "compile/reader.h"

namespace pelkc {

class Parser;
class SymbolTable;

// Each kind, and what its event's numbers hold.
enum class Warning : std::uint8_t {
  CarriageReturn,    // a: 1 when it stands before a line feed
  NulByte,
  EndByte,           // a byte 127 where a form may begin, before the end of the source
  Undeclared,        // symbol; a: the Use it stands in; b: the keyword index for Use::Variable
  BracketName,       // a: the bracket read as a name
  NumberHead,        // a number at the head of a form
  ForeignLocal,      // symbol; a: its definition; b: its number there; c: the definition it is in
  OperatorAlone,     // symbol: the keyword
  NotVariable,       // symbol; a: the global number it stands for; b: the keyword index
  NumberRange,       // a, b: the token's place and length in the source; c: the value kept
  LoneMinus,
  TrapNumber,        // a, b: the token; c: the value read
  Operands,          // symbol: the head keyword; a: the operands; b: sys's trap; c: the opcode
  Arguments,         // symbol: the callee; a: the arguments; b, c: the callee's arity, variables
  VariableHead,      // symbol: the variable; a: the operands
  Closer,            // symbol: the function; a, b: the token
  Redefined,         // symbol; a: its earlier definition
  GlobalRedefined,   // symbol; a: the line of the global's declaration
  KeywordRedefined,  // symbol
  Takeover,          // symbol; a: the Takeover kind; b: the definition; c: 1 for a local
  AfterMain,         // symbol; a: the definition
};

// Where an undeclared name stands.
enum class Use : int { Operand, Head, Variable };

// What a parameter or local takes over.
enum class Takeover : int { Function, Global, Keyword, Duplicate };

// A name or a token as messages show it: a byte below 32 or 127 as an escape (\r, \x7f),
// every other byte as it is; in single quotes when `quoted`.
class Shown {
 public:
  Shown(const char* text, int length, bool quoted = false);
  explicit Shown(const char* name);
  const char* text() const { return text_; }

 private:
  char text_[NAME_FIELD * 4 + 3];
};

struct Event {
  Warning kind;
  int line;
  int symbol;
  int a, b, c;
};

// At most one event is recorded per token (a definition's AfterMain counts for its "def"), and a
// token takes at least one character of the source; the carriage return, the NUL byte and the byte
// 127, each reported once, come on top.
constexpr int MAX_EVENTS = MAX_SOURCE + 3;

class Warnings {
 public:
  // Off (-w): nothing is recorded.
  void enable(bool on) { on_ = on; }
  bool enabled() const { return on_; }

  void add(Warning kind, int line, int symbol = 0, int a = 0, int b = 0, int c = 0) {
    if (on_ && count_ < MAX_EVENTS)
      events_[static_cast<std::size_t>(count_++)] = {kind, line, symbol, a, b, c};
  }
  std::span<const Event> events() const {
    return {events_.data(), static_cast<std::size_t>(count_)};
  }

 private:
  bool on_ = true;
  int count_ = 0;
  // An entry is written before it is read, so none is cleared in advance.
  std::array<Event, MAX_EVENTS> events_;
};

// What the warnings are judged on: the state of the run when it printed them. `finished`: the whole
// source was read, so what comes later in it is known (a definition after main, no main at all).
struct Context {
  const SymbolTable& names;
  const Parser& parser;
  const Reader& reader;
  bool finished;
};

// The warnings printed in one run; a note says how many more there were.
constexpr int MAX_SHOWN = 100;

// Prints each warning recorded, in the order met, as "FILE:LINE: warning: TEXT".
void printWarnings(pelk::Out& err, const char* file, const Warnings& warnings,
                   const Context& context);

}  // namespace pelkc
