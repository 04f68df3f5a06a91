// Function frames and calls. A routine saves r1 to r(lvar + 2) and the return address above the
// stack pointer, loads its parameters from its slots F<n>_<k>, leaves its value in r31 and restores
// what it saved. A call stores each argument in the callee's slot of that parameter.
#include "codegen/error.h"
#include "codegen/eval.h"

namespace pelkgen {

using namespace pelk;

int Translator::genfun(Cell ads, int arg, Cell body) {
  if (depth_ > 1) error("function %d holds a fun atom in its body", em_.fun);
  int lvar = funLocals(arg);
  int arity = funArity(arg);
  em_.fun = ads;
  if (lvar > ObjectFile::MAXLOCALS)
    error("function %d has %d parameters and locals, more than %d", ads, lvar,
          ObjectFile::MAXLOCALS);
  if (arity > lvar)
    error("function %d has more parameters (%d) than parameters and locals (%d)", ads, arity, lvar);
  em_.lvar = lvar;
  em_.out().print(":F%d\n", ads);
  em_.clearR();
  em_.getR(lvar);
  preamble(ads, arity, lvar);
  int r1 = eval3(body);
  em_.genrrr("mov", RETV, r1, 0);
  postamble(lvar);
  em_.delR(r1);
  return RETV;
}

void Translator::preamble(int fun, int arity, int lv) {
  int n = lv + 2;
  for (int i = 1; i <= n; ++i) em_.gendrr("st", "+", i, SP, i);
  em_.gendrr("st", "+", n + 1, SP, RETA);
  em_.genrri("add", SP, SP, n + 1);
  for (int k = lv; k > lv - arity; --k) em_.out().print("ld r%d F%d_%d\n", k, fun, k);
}

void Translator::postamble(int lv) {
  int n = lv + 2;
  em_.genrdr("ld", RETA, "-", 0, SP);
  for (int i = 1; i <= n; ++i) em_.genrdr("ld", i, "-", n - i + 1, SP);
  em_.genrri("sub", SP, SP, n + 1);
  em_.out().print("jr r%d\n", RETA);
}

// Argument j goes to the callee's slot lv - j + 1, stored as soon as its code has run.
int Translator::gencall(int arg, Cell args) {
  int v = obj_.findRef(SymbolType::Function, arg);
  if (v < 0) error("function %d calls %d, which no function record names", em_.fun, arg);
  int slot = obj_.symtab[static_cast<std::size_t>(v)].lv;
  for (; args != NIL; args = obj_.tail(args)) {
    int r1 = eval3(obj_.head(args));
    em_.genpass(r1, arg, slot--);
    em_.delR(r1);
  }
  em_.out().print("jal r%d F%d\n", RETA, arg);
  return RETV;
}

}  // namespace pelkgen
