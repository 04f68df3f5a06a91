// Function frames and calls. A routine saves r1 to r(variables + 2) and the return address above
// the stack pointer, loads its parameters from its slots F<n>_<k>, leaves its value in r31 and
// restores what it saved. A call stores each argument in the callee's slot of that parameter.
#include "codegen/translate.h"

namespace pelkgen {

using namespace pelk;

// The routine's label and entry sequence; its list's frame is the first on the stack.
void Translator::startFunction(Cell list) {
  const int arg = atomValue(obj_.head(list));
  const int variables = funVariables(arg);
  const int arity = funArity(arg);
  if (variables > MAX_FRAME_VARIABLES) tooManyVariables(obj_, list, variables);
  if (arity > variables)
    generatorError(NOT_FROM_PELKC,
                   "function %s has more parameters (%d) than parameters and locals (%d)",
                   FunctionName(obj_, list).text, arity, variables);
  em_.startFunction(list, variables);
  em_.entryLabel(list);
  entrySequence(list, arity, variables);
  push(Opcode::Function, arg, NIL, list);
}

// The body's value goes to r31, which the exit sequence leaves alone.
bool Translator::endFunction(int& r) {
  em_.move(RETURN_VALUE_REGISTER, r);
  exitSequence(em_.variables());
  em_.releaseRegister(r);
  pop(r, RETURN_VALUE_REGISTER);
  return false;
}

void Translator::entrySequence(int function, int arity, int variables) {
  const int saved = variables + 2;
  for (int i = 1; i <= saved; ++i) em_.saveInFrame(i, i);
  em_.saveInFrame(saved + 1, RETURN_ADDRESS_REGISTER);
  em_.moveStackPointer("add", saved + 1);
  for (int k = variables; k > variables - arity; --k) em_.loadParameter(k, function, k);
}

void Translator::exitSequence(int variables) {
  const int saved = variables + 2;
  em_.restoreFromFrame(RETURN_ADDRESS_REGISTER, 0);
  for (int i = 1; i <= saved; ++i) em_.restoreFromFrame(i, saved - i + 1);
  em_.moveStackPointer("sub", saved + 1);
  em_.returnJump();
}

// Argument j goes to the callee's slot variables - j + 1, stored as soon as its code has run.
bool Translator::startCall(int callee, Cell args, Cell node, int& r, Cell& link) {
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
  push(Opcode::Call, callee, obj_.tail(args), node).slot = record->variables;
  link = args;
  return true;
}

bool Translator::passArgument(Pending& f, int& r, Cell& link) {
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
