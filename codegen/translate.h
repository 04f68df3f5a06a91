// Expression translation: translate prints the code of one expression of a function's list,
// operands before the instruction that consumes them, and returns the register that holds its
// value (0 for a statement). Function lists and calls go through the same dispatch.
//
// The walk keeps the forms whose operands are under way on a stack of its own instead of
// recursing, so any nesting that a loaded heap can hold is translated whatever the caller's stack.
// start() begins an expression: a leaf yields its register at once, a form is pushed and names its
// first operand. resume() hands the register of the operand just translated to the form on top,
// which either names its next operand or is done and yields its own register in turn.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "codegen/emit.h"
#include "common/objread.h"

namespace pelkgen {

class Translator {
 public:
  Translator(const pelk::ObjectFile& obj, Emitter& em) : obj_(obj), em_(em) {}

  int translate(pelk::Cell e);

 private:
  // A form whose operands are being translated, and what it keeps until the next one yields.
  struct Pending {
    std::uint8_t op;      // the form's Opcode
    std::uint8_t step;    // its operands that have yielded so far
    std::uint8_t result;  // +, - and if: the result register, taken before the next operand
    pelk::Cell next;      // the operand to translate next, or the rest of the operand list
    // The atom's value (a local's register, a global's number, a trap, a callee); if: the label of
    // its third operand; while: the label of the loop's head.
    int value;
    // A register held across the next operand (the left operand's, the index's); if and while:
    // the label after the form's code; call: the slot of the next argument.
    int held;
  };

  // The frames on the stack are for forms whose lists are pairs of the heap, but for the top one,
  // which may be a lone atom's and then translates only NIL operands. Each frame below the top
  // waits on an operand that is the head of another pair, reached from its list through tails,
  // and a loaded head or tail names a lower pair: so the pairs of the frames and of the operands
  // they wait on are all different, two for each frame below the top. The largest heap's pairs
  // thus hold at most this many frames.
  static constexpr std::size_t MAX_PAIRS = pelk::MEMEND / 2 - 1;
  static constexpr std::size_t MAX_PENDING = (MAX_PAIRS - 1) / 2 + 1;

  bool start(pelk::Cell& e, int& r);
  bool resume(int& r, pelk::Cell& e);
  Pending& push(pelk::Opcode op, int value, pelk::Cell next);
  void pop(int& r, int result) {
    --depth_;
    r = result;
  }
  // Names the form's next operand in e and steps past it; true, as a step that goes on returns.
  bool nextOperand(Pending& f, pelk::Cell& e) const {
    e = obj_.head(f.next);
    f.next = obj_.tail(f.next);
    return true;
  }

  // The steps of each form: each takes the register r of the operand just translated and
  // returns true with the next operand in e, or false with the form's own register in r.
  bool unary(Pending& f, int& r);
  bool indexedStore(Pending& f, int& r, pelk::Cell& e);
  bool arithmetic(Pending& f, int& r, pelk::Cell& e);
  bool comparison(Pending& f, int& r, pelk::Cell& e);
  bool conditional(Pending& f, int& r, pelk::Cell& e);
  bool loop(Pending& f, int& r, pelk::Cell& e);
  bool sequence(Pending& f, int& r, pelk::Cell& e);

  // Functions and calls (frame.cpp).
  void startFunction(pelk::Cell list, int arg);
  bool endFunction(int& r);
  bool startCall(int callee, pelk::Cell args, int& r, pelk::Cell& e);
  bool passArgument(Pending& f, int& r, pelk::Cell& e);
  void entrySequence(int function, int arity, int locals);
  void exitSequence(int locals);

  const pelk::ObjectFile& obj_;
  Emitter& em_;
  std::size_t depth_ = 0;  // the frames in use
  std::array<Pending, MAX_PENDING> pending_;  // written before read: not cleared
};

}  // namespace pelkgen
