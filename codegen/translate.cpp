#include "codegen/translate.h"

namespace pelkgen {

using namespace pelk;

int Translator::translate(Cell e) {
  depth_ = 0;
  int r = 0;
  for (;;) {
    while (start(e, r)) {
    }
    do {
      if (depth_ == 0) return r;
    } while (!resume(r, e));
  }
}

Translator::Pending& Translator::push(Opcode op, int value, Cell next) {
  Pending& f = pending_[depth_++];
  f.op = static_cast<std::uint8_t>(op);
  f.step = 0;
  f.next = next;
  f.value = value;
  return f;
}

// Leaves yield their register here; a form is pushed, with its first operand in e.
bool Translator::start(Cell& e, int& r) {
  r = 0;
  if (e == NIL) return false;
  // A lone atom has no operand list: its operands are all NIL.
  Cell list = NIL, operands = NIL, atom = e;
  if (!isAtom(e)) {
    list = e;
    operands = obj_.tail(e);
    atom = obj_.head(e);
  }
  const Opcode op = static_cast<Opcode>(atomOp(atom));  // a head that is NIL or a list: 0
  const int arg = atomValue(atom);
  const Cell first = obj_.head(operands);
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
      push(op, arg, NIL);
      break;
    case Opcode::StoreLocalIndexed: case Opcode::StoreGlobalIndexed:
    case Opcode::Add: case Opcode::Subtract:
    case Opcode::Equal: case Opcode::Less: case Opcode::Greater:
      push(op, arg, obj_.head(obj_.tail(operands)));
      break;
    case Opcode::If:
      push(op, arg, obj_.tail(operands));
      break;
    case Opcode::While: {
      const int head = em_.placeNewLabel();
      push(op, head, obj_.head(obj_.tail(operands))).held = em_.reserveLabel();
      break;
    }
    case Opcode::Do:
      if (operands == NIL) return false;  // no element: no value
      push(op, arg, obj_.tail(operands));
      break;
    case Opcode::Function:
      startFunction(list, arg);
      push(op, arg, NIL);
      break;
    case Opcode::Call:
      return startCall(arg, operands, r, e);
    default:
      return false;  // not an opcode, or a keyword value: no code, no value
  }
  e = first;
  return true;
}

bool Translator::resume(int& r, Cell& e) {
  Pending& f = pending_[depth_ - 1];
  switch (static_cast<Opcode>(f.op)) {
    case Opcode::StoreLocalIndexed: case Opcode::StoreGlobalIndexed:
      return indexedStore(f, r, e);
    case Opcode::Add: case Opcode::Subtract:
      return arithmetic(f, r, e);
    case Opcode::Equal: case Opcode::Less: case Opcode::Greater:
      return comparison(f, r, e);
    case Opcode::If:
      return conditional(f, r, e);
    case Opcode::While:
      return loop(f, r, e);
    case Opcode::Do:
      return sequence(f, r, e);
    case Opcode::Function:
      return endFunction(r);
    case Opcode::Call:
      return passArgument(f, r, e);
    default:
      return unary(f, r);
  }
}

// Assignments, vector loads, new and sys, once their operand is in r.
bool Translator::unary(Pending& f, int& r) {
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
bool Translator::indexedStore(Pending& f, int& r, Cell& e) {
  if (f.step++ == 0) {
    f.held = r;
    e = f.next;
    return true;
  }
  if (f.op == static_cast<std::uint8_t>(Opcode::StoreLocalIndexed)) {
    em_.storeIndexed(f.value, f.held, r);
  } else {
    const int base = em_.takeRegister();
    em_.loadGlobal(base, f.value);
    em_.storeIndexed(base, f.held, r);
    em_.releaseRegister(base);
  }
  em_.releaseRegister(f.held);
  em_.releaseRegister(r);
  pop(r, 0);
  return false;
}

// Only the right operand can be an immediate; the result register is taken before it is translated.
bool Translator::arithmetic(Pending& f, int& r, Cell& e) {
  const char* op = f.op == static_cast<std::uint8_t>(Opcode::Add) ? "add" : "sub";
  if (f.step++ == 0) {
    f.held = r;
    f.result = static_cast<std::uint8_t>(em_.takeRegister());
    int value;
    if (!Emitter::isLiteral(f.next, value)) {
      e = f.next;
      return true;
    }
    em_.operateImmediate(op, f.result, f.held, value);
  } else {
    em_.operate(op, f.result, f.held, r);
    em_.releaseRegister(r);
  }
  em_.releaseRegister(f.held);
  pop(r, f.result);
  return false;
}

// Both operands are translated before the result register and the two labels are taken.
bool Translator::comparison(Pending& f, int& r, Cell& e) {
  if (f.step++ == 0) {
    f.held = r;
    e = f.next;
    return true;
  }
  const Opcode op = static_cast<Opcode>(f.op);
  const char* condition = op == Opcode::Equal ? "eq" : op == Opcode::Less ? "lt" : "gt";
  const int result = em_.takeRegister();
  const int yes = em_.reserveLabel();
  const int done = em_.reserveLabel();
  em_.operate("sub", result, f.held, r);
  em_.releaseRegister(f.held);
  em_.releaseRegister(r);
  em_.jump(condition, yes);
  em_.loadImmediate(result, 0);
  em_.jump("always", done);
  em_.placeLabel(yes);
  em_.loadImmediate(result, 1);
  em_.placeLabel(done);
  pop(r, result);
  return false;
}

// next walks the operands from the second on. The result register is taken while the condition's
// is still in use; the label after the second operand is numbered above every label in it.
bool Translator::conditional(Pending& f, int& r, Cell& e) {
  switch (f.step++) {
    case 0:
      f.value = em_.reserveLabel();
      f.result = static_cast<std::uint8_t>(em_.takeRegister());
      em_.test(r);
      em_.releaseRegister(r);
      em_.jump("neq", f.value);
      break;
    case 1:
      em_.move(f.result, r);
      em_.releaseRegister(r);
      f.held = em_.reserveLabel();
      em_.jump("always", f.held);
      em_.placeLabel(f.value);
      break;
    default:
      em_.move(f.result, r);
      em_.placeLabel(f.held);
      em_.releaseRegister(r);
      pop(r, f.result);
      return false;
  }
  return nextOperand(f, e);
}

bool Translator::loop(Pending& f, int& r, Cell& e) {
  if (f.step++ == 0) {
    em_.test(r);
    em_.releaseRegister(r);
    em_.jump("neq", f.held);
    e = f.next;
    return true;
  }
  em_.jump("always", f.value);
  em_.placeLabel(f.held);
  em_.releaseRegister(r);
  pop(r, 0);
  return false;
}

// The earlier elements' registers stay in use to the end of the function.
bool Translator::sequence(Pending& f, int& r, Cell& e) {
  if (f.next == NIL) {
    pop(r, r);
    return false;
  }
  return nextOperand(f, e);
}

}  // namespace pelkgen
