// The steps of the translation, for the files that compile its passes: translate.cpp the passes
// of a plain run, record.cpp the recording pass.
#pragma once

#include "codegen/translate.h"

namespace pelkgen {

using namespace pelk;

// Leaves yield their register here; a form is pushed into the frame `above`, with its first
// operand's link in link.
template <Pass P>
[[gnu::always_inline]] inline bool Translator<P>::start(Cell& link, int& r, Pending* above) {
  r = 0;
  const Cell e = obj_.head(link);
  if (e == NIL) return false;
  const Cell node = recording() ? nodeOf(e, link) : NIL;
  if (recording()) recorder_->enter(node);
  // A lone atom has no operand list: its operands are all NIL.
  Cell operands = NIL, atom = e;
  if (!isAtom(e)) {
    operands = obj_.tail(e);
    atom = obj_.head(e);
  }
  const Opcode op = static_cast<Opcode>(atomOp(atom));  // a head that is NIL or a list: 0
  const int arg = atomValue(atom);
  switch (op) {
    case Opcode::GetLocal:
      r = arg;
      return false;
    case Opcode::Literal:
      r = em_.takeRegister();
      em_.loadImmediate(r, arg);
      return false;
    case Opcode::LoadGlobal:
      r = em_.takeRegister();
      em_.loadGlobal(r, arg);
      return false;
    case Opcode::SetLocal: case Opcode::StoreGlobal:
    case Opcode::LoadLocalIndexed: case Opcode::LoadGlobalIndexed:
    case Opcode::New: case Opcode::Sys:
      push(above, op, arg, NIL, node);
      break;
    case Opcode::StoreLocalIndexed: case Opcode::StoreGlobalIndexed:
    case Opcode::Add: case Opcode::Subtract:
    case Opcode::Equal: case Opcode::Less: case Opcode::Greater:
    case Opcode::If:
      push(above, op, arg, obj_.tail(operands), node);
      break;
    case Opcode::While: {
      const int head = em_.placeNewLabel();
      push(above, op, head, obj_.tail(operands), node).endLabel = em_.reserveLabel();
      break;
    }
    case Opcode::Do:
      if (operands == NIL) return false;  // no element: no value
      push(above, op, arg, obj_.tail(operands), node);
      break;
    case Opcode::Function:
      generatorError(NOT_FROM_PELKC, "function %s holds a fun atom in its body",
                     FunctionName(obj_, em_.function()).text);
    case Opcode::Call:
      return startCall(arg, operands, node, r, link, above);
    default:
      return false;  // not an opcode, or a keyword value: no code, no value
  }
  link = operands;
  return true;
}

template <Pass P>
[[gnu::always_inline]] inline bool Translator<P>::resume(Pending& f, int& r, Cell& link) {
  if (recording()) recorder_->enter(recorder_->innermost());
  switch (static_cast<Opcode>(f.op)) {
    case Opcode::StoreLocalIndexed: case Opcode::StoreGlobalIndexed:
      return indexedStore(f, r, link);
    case Opcode::Add: case Opcode::Subtract:
      return arithmetic(f, r, link);
    case Opcode::Equal: case Opcode::Less: case Opcode::Greater:
      return comparison(f, r, link);
    case Opcode::If:
      return conditional(f, r, link);
    case Opcode::While:
      return loop(f, r, link);
    case Opcode::Do:
      return sequence(f, r, link);
    case Opcode::Function:
      return endFunction(r);
    case Opcode::Call:
      return passArgument(f, r, link);
    default:
      return unary(f, r);
  }
}

// The frame on top is `top`, the function's own is at the bottom of the stack. A step that does not
// go on has popped its frame: the form below it resumes with its register.
template <Pass P>
int Translator<P>::translate(Cell list) {
  if (recording()) recorder_->enter(list);
  Pending* const bottom = pending_.data();
  startFunction(list, bottom);
  Pending* top = bottom;
  Cell link = obj_.tail(list);  // the body
  int r = 0;
  for (;;) {
    while (start(link, r, top + 1)) ++top;
    while (!resume(*top, r, link)) {
      if (top == bottom) return r;
      --top;
    }
  }
}

// Assignments, vector loads, new and sys, once their operand is in r.
template <Pass P>
[[gnu::always_inline]] inline bool Translator<P>::unary(Pending& f, int& r) {
  int result = 0;
  switch (static_cast<Opcode>(f.op)) {
    case Opcode::SetLocal:
      em_.move(f.value, r);
      break;
    case Opcode::StoreGlobal:
      em_.storeGlobal(f.value, r);
      break;
    case Opcode::LoadLocalIndexed:
      result = em_.takeRegister();
      em_.loadIndexed(result, f.value, r);
      break;
    case Opcode::LoadGlobalIndexed:
      result = em_.takeRegister();
      em_.loadGlobal(result, f.value);
      em_.loadIndexed(result, result, r);
      break;
    case Opcode::New:  // the vector's register is the size's, neither copied nor released
      em_.trap("new", r);
      pop(r, r);
      return false;
    default:  // sys
      if (f.value == 1) em_.trap("print", r);
      if (f.value == 2) em_.trap("printc", r);
      break;
  }
  em_.releaseRegister(r);
  pop(r, result);
  return false;
}

// setv: the index, then the value, into the local vector (value is its register) or the global one.
template <Pass P>
[[gnu::always_inline]] inline bool Translator<P>::indexedStore(Pending& f, int& r, Cell& link) {
  if (f.step++ == 0) return holdFirst(f, r, link);
  if (f.op == static_cast<std::uint8_t>(Opcode::StoreLocalIndexed)) {
    em_.storeIndexed(f.value, f.left, r);
  } else {
    const int base = em_.takeRegister();
    em_.loadGlobal(base, f.value);
    em_.storeIndexed(base, f.left, r);
    em_.releaseRegister(base);
  }
  em_.releaseRegister(f.left);
  em_.releaseRegister(r);
  pop(r, 0);
  return false;
}

// Only the right operand can be an immediate; the result register is taken before it is translated.
template <Pass P>
[[gnu::always_inline]] inline bool Translator<P>::arithmetic(Pending& f, int& r, Cell& link) {
  const char* op = f.op == static_cast<std::uint8_t>(Opcode::Add) ? "add" : "sub";
  if (f.step++ == 0) {
    f.left = r;
    f.result = static_cast<std::uint8_t>(em_.takeRegister());
    int value;
    if (!isLiteral(obj_.head(f.next), value)) {
      link = f.next;
      return true;
    }
    em_.operateImmediate(op, f.result, f.left, value);
  } else {
    em_.operate(op, f.result, f.left, r);
    em_.releaseRegister(r);
  }
  em_.releaseRegister(f.left);
  pop(r, f.result);
  return false;
}

// Both operands are translated before the result register and the two labels are taken.
template <Pass P>
[[gnu::always_inline]] inline bool Translator<P>::comparison(Pending& f, int& r, Cell& link) {
  if (f.step++ == 0) return holdFirst(f, r, link);
  const Opcode op = static_cast<Opcode>(f.op);
  const char* condition = op == Opcode::Equal ? "eq" : op == Opcode::Less ? "lt" : "gt";
  const int result = em_.takeRegister();
  const int yes = em_.reserveLabel();
  const int done = em_.reserveLabel();
  em_.compare(condition, result, f.left, r, yes, done);
  em_.releaseRegister(f.left);
  em_.releaseRegister(r);
  pop(r, result);
  return false;
}

// next walks the operands' links from the second on. The result register is taken while the
// condition's is still in use; the label after the second operand is numbered above every label in
// it.
template <Pass P>
[[gnu::always_inline]] inline bool Translator<P>::conditional(Pending& f, int& r, Cell& link) {
  switch (f.step++) {
    case 0:
      f.elseLabel = em_.reserveLabel();
      f.result = static_cast<std::uint8_t>(em_.takeRegister());
      em_.test(r);
      em_.releaseRegister(r);
      em_.jump("neq", f.elseLabel);
      break;
    case 1:
      em_.move(f.result, r);
      em_.releaseRegister(r);
      f.endLabel = em_.reserveLabel();
      em_.jump("always", f.endLabel);
      em_.placeLabel(f.elseLabel);
      break;
    default:
      em_.move(f.result, r);
      em_.placeLabel(f.endLabel);
      em_.releaseRegister(r);
      pop(r, f.result);
      return false;
  }
  return nextOperand(f, link);
}

template <Pass P>
[[gnu::always_inline]] inline bool Translator<P>::loop(Pending& f, int& r, Cell& link) {
  if (f.step++ == 0) {
    em_.test(r);
    em_.releaseRegister(r);
    em_.jump("neq", f.endLabel);
    link = f.next;
    return true;
  }
  em_.jump("always", f.loopLabel);
  em_.placeLabel(f.endLabel);
  em_.releaseRegister(r);
  pop(r, 0);
  return false;
}

// The earlier elements' registers stay in use to the end of the function. An element that is NIL
// yields no code and no value (r0): a run of them is passed over here at once, without a start
// each, through the reader's marks where they lie one below the other.
template <Pass P>
[[gnu::always_inline]] inline bool Translator<P>::sequence(Pending& f, int& r, Cell& link) {
  Cell next = f.next;
  if (nilElement(next)) next = obj_.pastNilElements(next);
  if (next != f.next) {
    r = 0;
    f.next = next;
  }
  if (f.next == NIL) {
    pop(r, r);
    return false;
  }
  return nextOperand(f, link);
}

// Function frames and calls (see Emitter::routineEntry). A call stores each argument in the
// callee's slot of that parameter.

// The routine's label and entry sequence; its list's frame is the first on the stack.
template <Pass P>
void Translator<P>::startFunction(Cell list, Pending* bottom) {
  const int arg = atomValue(obj_.head(list));
  const int variables = funVariables(arg);
  const int arity = funArity(arg);
  em_.startFunction(list, variables);
  em_.routineEntry(list, arity, variables);
  push(bottom, Opcode::Function, arg, NIL, list);
}

// The body's value is the routine's.
template <Pass P>
[[gnu::always_inline]] inline bool Translator<P>::endFunction(int& r) {
  em_.routineExit(r);
  em_.releaseRegister(r);
  pop(r, RETURN_VALUE_REGISTER);
  return false;
}

// Argument j goes to the callee's slot variables - j + 1, stored as soon as its code has run.
template <Pass P>
[[gnu::always_inline]] inline bool Translator<P>::startCall(int callee, Cell args, Cell node,
                                                            int& r, Cell& link, Pending* above) {
  const ObjectSymbol* record = obj_.findSymbol(SymbolType::Function, callee);
  if (!record)
    generatorError("a function named like a keyword gets no record in a.obj: give it another name",
                   "function %s calls F%d, which no function record names",
                   FunctionName(obj_, em_.function()).text, callee);
  if (args == NIL) {
    em_.call(callee);
    r = RETURN_VALUE_REGISTER;
    return false;
  }
  push(above, Opcode::Call, callee, obj_.tail(args), node).slot = record->variables;
  link = args;
  return true;
}

template <Pass P>
[[gnu::always_inline]] inline bool Translator<P>::passArgument(Pending& f, int& r, Cell& link) {
  em_.storeArgument(f.value, f.slot--, r);
  em_.releaseRegister(r);
  if (f.next == NIL) {
    em_.call(f.value);
    pop(r, RETURN_VALUE_REGISTER);
    return false;
  }
  return nextOperand(f, link);
}

}  // namespace pelkgen
