// Expression translation: translate prints the routine of one function list, and within it the
// code of each expression, operands before the instruction that consumes them. Each expression
// yields the register that holds its value (0 for a statement). Calls go through the same dispatch.
//
// The walk keeps the forms whose operands are under way on a stack of its own instead of
// recursing, so any nesting that a loaded heap can hold is translated whatever the caller's stack.
// An expression is named by its link, the pair whose head it is. start() begins one: a leaf yields
// its register at once, a form is pushed and names its first operand's link. resume() hands the
// register of the operand just translated to the form on top, which either names its next
// operand's link or is done and yields its own register in turn.
//
// Each pass over a routine takes the same steps over the same registers and labels. The check
// pass walks every routine that the reader's notes cannot show to be sound (Generator::check), so
// it meets every fault that printing would meet, in the same order, before anything is printed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "codegen/emit.h"
#include "codegen/trace.h"
#include "common/objread.h"

namespace pelkgen {

// A form whose operands are being translated, and what it keeps until the next one yields.
struct PendingForm {
  std::uint8_t op;      // the form's Opcode
  std::uint8_t step;    // its operands that have yielded so far
  std::uint8_t result;  // +, - and if: the result register, taken before the next operand
  pelk::Cell next;      // the link of the operand to translate next, or of the rest of them
  union {
    int value;      // the atom's value: a local's register, a global's number, a trap, a callee
    int elseLabel;  // if: the label of its third operand's code
    int loopLabel;  // while: the label of the loop's head
  };
  union {
    int left;      // +, -, comparisons, setv: the first operand's register, held for the second
    int endLabel;  // if, while: the label after the form's code
    int slot;      // call: the callee's slot of the next argument
  };
};

// The frames on the stack are for forms whose lists are pairs of the heap, but for the top one,
// which may be a lone atom's and then translates only NIL operands. Each frame below the top
// waits on an operand that is the head of another pair, reached from its list through tails,
// and a loaded head or tail names a lower pair: so the pairs of the frames and of the operands
// they wait on are all different, two for each frame below the top. The largest heap's pairs
// thus hold at most this many frames.
constexpr std::size_t MAX_PAIRS = pelk::MAX_CELLS / 2 - 1;
constexpr std::size_t MAX_PENDING = (MAX_PAIRS - 1) / 2 + 1;
// The stack, shared by the passes, which take turns; written before read: not cleared.
using PendingForms = std::array<PendingForm, MAX_PENDING>;

// Refuses a routine whose frame, as its fun atom gives it, holds too many variables or fewer
// variables than parameters; returns its variables. The check pass calls it for each routine
// before that routine's walk, if any, so the walks take the frame as it is.
int checkFrame(const pelk::ObjectFile& obj, pelk::Cell list);

// The opcodes of the forms and leaves whose translation takes a register: each takes one, and a
// walk meets each atom once. So a routine whose variables and atoms of these opcodes number at
// most HIGHEST_TEMPORARY together never runs out of registers.
constexpr auto TAKES_A_REGISTER = [] {
  using pelk::Opcode;
  std::array<std::uint8_t, pelk::OPCODE_MASK + 1> takes{};
  for (const Opcode op : {Opcode::Literal, Opcode::LoadGlobal, Opcode::LoadLocalIndexed,
                          Opcode::LoadGlobalIndexed, Opcode::StoreGlobalIndexed, Opcode::Add,
                          Opcode::Subtract, Opcode::Equal, Opcode::Less, Opcode::Greater,
                          Opcode::If})
    takes[static_cast<std::size_t>(pelk::number(op))] = 1;
  return takes;
}();

// What a pass does: meets the faults and prints nothing (its emitter's lines are left out when it
// is compiled), prints, or prints and records which node printed each line (for the playground).
// Each is compiled apart, so that the passes of a plain run test nothing for what they do not do.
enum class Pass { Check, Print, Record };

template <Pass P>
class Translator {
 public:
  static constexpr bool PRINTS = P != Pass::Check;

  Translator(const pelk::ObjectFile& obj, Emitter<PRINTS>& em, PendingForms& pending)
      : obj_(obj), em_(em), pending_(pending) {}

  // The recorder of a recording pass, set before it starts.
  void record(LineRecorder* recorder) { recorder_ = recorder; }
  // Prints the routine of the function whose list is at `list`; returns the register of its value.
  int translate(pelk::Cell list);

 private:
  using Pending = PendingForm;

  static constexpr bool recording() { return P == Pass::Record; }
  bool start(pelk::Cell& link, int& r, Pending* above);
  bool resume(Pending& f, int& r, pelk::Cell& link);
  // The walk in translate keeps the top of the stack; a step only fills the frame it is given, or
  // says that its own is done.
  [[gnu::always_inline]] Pending& push(Pending* frame, pelk::Opcode op, int value,
                                       pelk::Cell next, pelk::Cell node) {
    if (recording()) recorder_->push(node);
    Pending& f = *frame;
    f.op = static_cast<std::uint8_t>(op);
    f.step = 0;
    f.next = next;
    f.value = value;
    return f;
  }
  [[gnu::always_inline]] void pop(int& r, int result) {
    r = result;
    if (recording()) recorder_->pop();
  }
  // Names the form's next operand in link and steps past it; true, as a step that goes on returns.
  bool nextOperand(Pending& f, pelk::Cell& link) const {
    link = f.next;
    f.next = obj_.tail(f.next);
    return true;
  }
  // Whether the element at link is NIL: a pair whose head is NIL. (An index that is positive needs
  // no widening of its sign.)
  bool nilElement(pelk::Cell link) const {
    return link > pelk::NIL && obj_.cells[static_cast<std::uint32_t>(link)] == pelk::NIL;
  }
  // Holds the register of a form's first operand for the second, whose link it names; true, as a
  // step that goes on returns.
  bool holdFirst(Pending& f, int r, pelk::Cell& link) const {
    f.left = r;
    link = f.next;
    return true;
  }
  // The node pair of the expression at link, as the trace names it: a form by its list, a leaf by
  // its link, an atom that stands in a tail by the form it belongs to.
  pelk::Cell nodeOf(pelk::Cell e, pelk::Cell link) const {
    return !pelk::isAtom(e) ? e : !pelk::isAtom(link) ? link : recorder_->innermost();
  }

  // The steps of each form: each takes the register r of the operand just translated and
  // returns true with the next operand's link in link, or false with the form's own register in r.
  bool unary(Pending& f, int& r);
  bool indexedStore(Pending& f, int& r, pelk::Cell& link);
  bool arithmetic(Pending& f, int& r, pelk::Cell& link);
  bool comparison(Pending& f, int& r, pelk::Cell& link);
  bool conditional(Pending& f, int& r, pelk::Cell& link);
  bool loop(Pending& f, int& r, pelk::Cell& link);
  bool sequence(Pending& f, int& r, pelk::Cell& link);

  // Functions and calls.
  void startFunction(pelk::Cell list, Pending* bottom);
  bool endFunction(int& r);
  bool startCall(int callee, pelk::Cell args, pelk::Cell node, int& r, pelk::Cell& link,
                 Pending* above);
  bool passArgument(Pending& f, int& r, pelk::Cell& link);

  const pelk::ObjectFile& obj_;
  Emitter<PRINTS>& em_;
  PendingForms& pending_;
  LineRecorder* recorder_ = nullptr;
};

}  // namespace pelkgen
