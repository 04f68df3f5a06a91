// Registers, labels and the instruction emitters: the lowest layer of the code generator.
//
// While one function is translated, registerInUse_ records which registers hold live values:
// r1 to r(variables) hold the function's parameters and locals for the whole function, the others
// that takeRegister hands out hold intermediate values until releaseRegister gives them back.
// Label numbers run on through the whole output. Every instruction line of the program is printed
// by one of the emitters here.
#pragma once

#include <bit>
#include <cstdint>

#include "codegen/error.h"
#include "common/contract.h"
#include "common/data.h"
#include "common/out.h"

namespace pelkgen {

// takeRegister hands out r1 to r28 at most: never the return address, the stack pointer or the
// return value.
constexpr int HIGHEST_TEMPORARY = pelk::RETURN_ADDRESS_REGISTER - 1;
// The most variables (parameters plus locals) a routine's frame holds: it saves r1 to
// r(variables + 2), and more would take in the stack pointer.
constexpr int MAX_FRAME_VARIABLES = pelk::STACK_POINTER_REGISTER - 3;
// A frame's variables live in registers that takeRegister could hand out as well.
static_assert(MAX_FRAME_VARIABLES <= HIGHEST_TEMPORARY);

// Refuses the function at `list`, whose record or fun atom gives it more variables than a frame
// holds.
[[noreturn]] void tooManyVariables(const pelk::ObjectFile& obj, int list, int variables);

// The registers and labels that a pass over the program hands out.
class Allocator {
 public:
  // The object file names the functions in messages.
  explicit Allocator(const pelk::ObjectFile& obj) : obj_(obj) {}

  // No label handed out yet.
  void startProgram();

  // startFunction frees all registers and marks r1 to r(variables) in use for the function's
  // parameters and locals; those are never released.
  void startFunction(int function, int variables);
  int function() const { return function_; }
  int variables() const { return variables_; }
  // The lowest free register from r1 up, marked in use; an error when r1 to r28 are all taken.
  // The variables' registers are always in use, so the lowest free one lies above them.
  int takeRegister() {
    const std::uint32_t free = ~registerInUse_ & TEMPORARIES;
    if (free == 0) noFreeRegister();
    const int r = std::countr_zero(free);
    registerInUse_ |= std::uint32_t{1} << r;
    return r;
  }
  // Frees a temporary register; a variable's register, r0 or a number past the registers stay as
  // they are. (A get value serves as a register number unchecked, so r may lie beyond them.)
  void releaseRegister(int r) {
    if (r > variables_ && r < pelk::KIV_REGISTERS) registerInUse_ &= ~(std::uint32_t{1} << r);
  }

  // A label number, handed out now and placed later.
  int reserveLabel() { return ++lastLabel_; }

 private:
  [[noreturn]] void noFreeRegister() const;

  // The registers that takeRegister may hand out: r1 to r28.
  static constexpr std::uint32_t TEMPORARIES = ((std::uint32_t{1} << HIGHEST_TEMPORARY) - 1) << 1;
  static_assert(pelk::KIV_REGISTERS <= 32);

  const pelk::ObjectFile& obj_;
  std::uint32_t registerInUse_ = 0;  // bit r: register r holds a live value
  int variables_ = 0;  // the function's parameters and locals, in r1 to r(variables_)
  int function_ = 0;   // its function number
  int lastLabel_ = 0;
};

// Whether e is a literal atom, and its value.
inline bool isLiteral(pelk::Cell e, int& value) {
  if (!pelk::isAtomOf(e, pelk::Opcode::Literal)) return false;
  value = pelk::atomValue(e);
  return true;
}

// The instructions, and the registers and labels they name. An Emitter<true> prints each line to
// its text. An Emitter<false> is a checking pass's: it hands out registers and labels as the other
// does, and its lines are left out when it is compiled, so that the pass costs only the walk.
template <bool Prints>
class Emitter : public Allocator {
 public:
  using Allocator::Allocator;

  // Where the lines go (nullptr: nowhere).
  pelk::Out& text() { return text_; }

  // Labels: a number placed now that was handed out before, or placed at once.
  void placeLabel(int label) { line(":L", label, "\n"); }
  int placeNewLabel() {
    const int label = reserveLabel();
    placeLabel(label);
    return label;
  }

  // Instructions. They are inlined into their callers, so that the length of each text (a string
  // literal there) is known where it is written.
  void loadImmediate(int r, int value) { line("ld r", r, " #", value, "\n"); }
  [[gnu::always_inline]] void operate(const char* op, int to, int left, int right) {
    line(op, " r", to, " r", left, " r", right, "\n");
  }
  [[gnu::always_inline]] void operateImmediate(const char* op, int to, int left, int value) {
    line(op, " r", to, " r", left, " #", value, "\n");
  }
  void move(int to, int from) { operate("mov", to, from, 0); }
  // Sets the condition for the "neq" jump that follows from the value in r.
  void test(int r) { operate("or", r, r, 0); }
  [[gnu::always_inline]] void jump(const char* condition, int label) {
    line("jmp ", condition, " L", label, "\n");
  }
  void loadGlobal(int r, int global) { line("ld r", r, " G", global, "\n"); }
  void storeGlobal(int global, int r) { line("st G", global, " r", r, "\n"); }
  void loadIndexed(int r, int base, int index) { line("ld r", r, " +r", base, " r", index, "\n"); }
  void storeIndexed(int base, int index, int r) {
    line("st +r", base, " r", index, " r", r, "\n");
  }
  [[gnu::always_inline]] void trap(const char* name, int r) { line("trap ", name, " r", r, "\n"); }

  // Frames and calls: the words above the stack pointer, the entry labels, the slots F<n>_<k>.
  void entryLabel(int function) { line(":F", function, "\n"); }
  void saveInFrame(int displacement, int r) {
    line("st @+", displacement, " r", pelk::STACK_POINTER_REGISTER, " r", r, "\n");
  }
  void restoreFromFrame(int r, int displacement) {
    line("ld r", r, " @-", displacement, " r", pelk::STACK_POINTER_REGISTER, "\n");
  }
  [[gnu::always_inline]] void moveStackPointer(const char* op, int words) {
    operateImmediate(op, pelk::STACK_POINTER_REGISTER, pelk::STACK_POINTER_REGISTER, words);
  }
  void loadParameter(int r, int function, int slot) {
    line("ld r", r, " F", function, "_", slot, "\n");
  }
  void storeArgument(int function, int slot, int r) {
    line("st F", function, "_", slot, " r", r, "\n");
  }
  void call(int function) { line("jal r", pelk::RETURN_ADDRESS_REGISTER, " F", function, "\n"); }
  void returnJump() { line("jr r", pelk::RETURN_ADDRESS_REGISTER, "\n"); }

 private:
  template <typename... Pieces>
  [[gnu::always_inline]] void line(const Pieces&... pieces) {
    if constexpr (Prints) text_.append(pieces...);
  }

  pelk::Out text_;
};

}  // namespace pelkgen
