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
#include <string_view>

#include "codegen/error.h"
#include "common/contract.h"
#include "common/data.h"
#include "common/out.h"

namespace pelkgen {

using pelk::piece::putAll;  // how the emitters put a line's pieces together

// takeRegister hands out r1 to r28 at most: never the return address, the stack pointer or the
// return value.
constexpr int HIGHEST_TEMPORARY = pelk::RETURN_ADDRESS_REGISTER - 1;
// The most variables (parameters plus locals) a routine's frame holds: it saves r1 to
// r(variables + 2), and more would take in the stack pointer.
constexpr int MAX_FRAME_VARIABLES = pelk::STACK_POINTER_REGISTER - 3;
// A frame's variables live in registers that takeRegister could hand out as well.
static_assert(MAX_FRAME_VARIABLES <= HIGHEST_TEMPORARY);

// The lines of a routine's entry that depend on its variables alone (0 to MAX_FRAME_VARIABLES):
// the saves of r1 to r(variables + 2) and of the return address, and the step of the stack
// pointer. And those of its exit after the move of its value: the return address, r1 to
// r(variables + 2) and the stack pointer restored, and the return. Made when the program is
// compiled.
std::string_view frameSaves(int variables);
std::string_view frameRestores(int variables);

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
  [[gnu::noinline]] void placeLabel(int label) {
    lines(1, [&](char* o) { return labelText(o, label); });
  }
  int placeNewLabel() {
    const int label = reserveLabel();
    placeLabel(label);
    return label;
  }

  // Instructions. Those that take a text are inlined into their callers, so that the length of the
  // text (a string literal there) is known where it is written. The others are not: inlined into
  // the walk of the expressions, they made it too large for the compiler to inline the writing of
  // the numbers as well.
  [[gnu::noinline]] void loadImmediate(int r, int value) {
    lines(1, [&](char* o) { return loadImmediateText(o, r, value); });
  }
  [[gnu::always_inline]] void operate(const char* op, int to, int left, int right) {
    lines(1, [&](char* o) { return operationText(o, op, to, left, right); });
  }
  [[gnu::always_inline]] void operateImmediate(const char* op, int to, int left, int value) {
    line(op, " r", to, " r", left, " #", value, "\n");
  }
  [[gnu::noinline]] void move(int to, int from) { operate("mov", to, from, 0); }
  // Sets the condition for the "neq" jump that follows from the value in r.
  [[gnu::noinline]] void test(int r) { operate("or", r, r, 0); }
  [[gnu::always_inline]] void jump(const char* condition, int label) {
    lines(1, [&](char* o) { return jumpText(o, condition, label); });
  }
  // A comparison's value in result: 1 when left - right meets the condition, else 0. Its seven
  // lines are written in one piece; it is inlined, as jump is.
  [[gnu::always_inline]] void compare(const char* condition, int result, int left, int right,
                                      int yes, int done) {
    lines(7, [&](char* o) {
      o = operationText(o, "sub", result, left, right);
      o = jumpText(o, condition, yes);
      o = loadImmediateText(o, result, 0);
      o = jumpText(o, "always", done);
      o = labelText(o, yes);
      o = loadImmediateText(o, result, 1);
      return labelText(o, done);
    });
  }
  [[gnu::noinline]] void loadGlobal(int r, int global) { line("ld r", r, " G", global, "\n"); }
  [[gnu::noinline]] void storeGlobal(int global, int r) { line("st G", global, " r", r, "\n"); }
  [[gnu::noinline]] void loadIndexed(int r, int base, int index) {
    line("ld r", r, " +r", base, " r", index, "\n");
  }
  [[gnu::noinline]] void storeIndexed(int base, int index, int r) {
    line("st +r", base, " r", index, " r", r, "\n");
  }
  [[gnu::always_inline]] void trap(const char* name, int r) { line("trap ", name, " r", r, "\n"); }

  // Frames and calls. A routine saves r1 to r(variables + 2) and the return address in the words
  // above the stack pointer, loads its parameters from its slots F<n>_<k>, leaves its value in r31
  // and restores what it saved. Its entry and its exit are each written in one piece, into room
  // taken once.
  void routineEntry(int function, int arity, int variables) {
    lines(FRAME_LINES_MOST, [&](char* o) {
      o = putAll(o, ":F", function, "\n", frameSaves(variables));
      for (int k = variables; k > variables - arity; --k)
        o = putAll(o, "ld r", k, " F", function, "_", k, "\n");
      return o;
    });
  }
  // The value in r goes to r31, which the rest leaves alone.
  void routineExit(int r) {
    lines(FRAME_LINES_MOST, [&](char* o) {
      return putAll(o, "mov r", pelk::RETURN_VALUE_REGISTER, " r", r, " r0\n",
                    frameRestores(variables()));
    });
  }
  [[gnu::noinline]] void storeArgument(int function, int slot, int r) {
    line("st F", function, "_", slot, " r", r, "\n");
  }
  [[gnu::noinline]] void call(int function) {
    line("jal r", pelk::RETURN_ADDRESS_REGISTER, " F", function, "\n");
  }

 private:
  template <typename... Pieces>
  [[gnu::always_inline]] void line(const Pieces&... pieces) {
    if constexpr (Prints) text_.append(pieces...);
  }
  // Writes up to `count` lines in one piece: `write` puts them at the room it is given and returns
  // their end.
  template <typename Write>
  [[gnu::always_inline]] void lines(int count, Write write) {
    if constexpr (Prints)
      text_.done(write(text_.room(static_cast<std::size_t>(count) * LINE_MOST)));
  }
  // The texts of the instructions that are written alone and with others.
  [[gnu::always_inline]] static char* labelText(char* o, int label) {
    return putAll(o, ":L", label, "\n");
  }
  [[gnu::always_inline]] static char* loadImmediateText(char* o, int r, int value) {
    return putAll(o, "ld r", r, " #", value, "\n");
  }
  [[gnu::always_inline]] static char* operationText(char* o, const char* op, int to, int left,
                                                    int right) {
    return putAll(o, op, " r", to, " r", left, " r", right, "\n");
  }
  [[gnu::always_inline]] static char* jumpText(char* o, const char* condition, int label) {
    return putAll(o, "jmp ", condition, " L", label, "\n");
  }

  // The most bytes of a line: at most three numbers, each counted at its longest, and ten bytes of
  // text ("st @+N rN rN\n", "mov rN rN rN\n"). And the most of an entry or an exit: an entry is
  // the longer, a save for each variable and the two registers above them, a load for each
  // parameter (at most one a variable) and three lines more.
  static constexpr std::size_t LINE_MOST = 3 * pelk::DECIMAL_LENGTH + 10;
  static constexpr int FRAME_LINES_MOST = 2 * MAX_FRAME_VARIABLES + 5;
  static_assert(FRAME_LINES_MOST * LINE_MOST <= pelk::Out::MOST_ROOM);

  pelk::Out text_;
};

}  // namespace pelkgen
