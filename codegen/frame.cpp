// Function frames and calls. A routine saves r1 to r(locals + 2) and the return address above the
// stack pointer, loads its parameters from its slots F<n>_<k>, leaves its value in r31 and restores
// what it saved. A call stores each argument in the callee's slot of that parameter.
#include "codegen/translate.h"

namespace pelkgen {

using namespace pelk;

void Translator::startFunction(Cell list, int arg) {
  if (depth_ > 0) generatorError(0, "function %d holds a fun atom in its body", em_.function());
  const int locals = funLocals(arg);
  const int arity = funArity(arg);
  if (locals > MAX_FRAME_LOCALS)
    generatorError(0, "function %d has %d parameters and locals, more than %d", list, locals,
                   MAX_FRAME_LOCALS);
  if (arity > locals)
    generatorError(0, "function %d has more parameters (%d) than parameters and locals (%d)", list,
                   arity, locals);
  em_.startFunction(list, locals);
  em_.entryLabel(list);
  entrySequence(list, arity, locals);
}

// The body's value goes to r31, which the exit sequence leaves alone.
bool Translator::endFunction(int& r) {
  em_.move(RETURN_VALUE_REGISTER, r);
  exitSequence(em_.locals());
  em_.releaseRegister(r);
  pop(r, RETURN_VALUE_REGISTER);
  return false;
}

void Translator::entrySequence(int function, int arity, int locals) {
  const int saved = locals + 2;
  for (int i = 1; i <= saved; ++i) em_.saveInFrame(i, i);
  em_.saveInFrame(saved + 1, RETURN_ADDRESS_REGISTER);
  em_.moveStackPointer("add", saved + 1);
  for (int k = locals; k > locals - arity; --k) em_.loadParameter(k, function, k);
}

void Translator::exitSequence(int locals) {
  const int saved = locals + 2;
  em_.restoreFromFrame(RETURN_ADDRESS_REGISTER, 0);
  for (int i = 1; i <= saved; ++i) em_.restoreFromFrame(i, saved - i + 1);
  em_.moveStackPointer("sub", saved + 1);
  em_.returnJump();
}

// Argument j goes to the callee's slot lv - j + 1, stored as soon as its code has run.
bool Translator::startCall(int callee, Cell args, int& r, Cell& e) {
  const ObjectSymbol* record = obj_.findSymbol(SymbolType::Function, callee);
  if (!record)
    generatorError(0, "function %d calls %d, which no function record names", em_.function(),
                   callee);
  if (args == NIL) {
    em_.call(callee);
    r = RETURN_VALUE_REGISTER;
    return false;
  }
  push(Opcode::Call, callee, obj_.tail(args)).held = record->lv;
  e = obj_.head(args);
  return true;
}

bool Translator::passArgument(Pending& f, int& r, Cell& e) {
  em_.storeArgument(f.value, f.held--, r);
  em_.releaseRegister(r);
  if (f.next == NIL) {
    em_.call(f.value);
    pop(r, RETURN_VALUE_REGISTER);
    return false;
  }
  return nextOperand(f, e);
}

}  // namespace pelkgen
