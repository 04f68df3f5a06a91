#include "codegen/eval.h"

#include "codegen/error.h"

namespace pelkgen {

using namespace pelk;

int Translator::eval3(Cell e) {
  if (e == NIL) return 0;
  if (depth_ > EVALDEPTH)
    error("function %d nests its expressions deeper than %d levels", em_.fun, EVALDEPTH);
  ++depth_;
  // A lone atom has no operand list: its operands are all NIL.
  Cell e1 = NIL, e2 = NIL, ads = NIL;
  if (!isAtom(e)) {
    e1 = obj_.tail(e);
    e2 = obj_.tail(e1);
    ads = e;
    e = obj_.head(e);
  }
  int op = atomOp(e), arg = atomValue(e);  // a head that is NIL or a list gives opcode 0
  Cell first = obj_.head(e1), second = obj_.head(e2);
  int r = 0;
  switch (static_cast<Opcode>(op)) {
    case Opcode::GetLocal: r = arg; break;
    case Opcode::Literal: r = em_.newR(); em_.genri("ld", r, arg); break;
    case Opcode::LoadGlobal: r = em_.newR(); em_.out().print("ld r%d G%d\n", r, arg); break;
    case Opcode::SetLocal: case Opcode::StoreGlobal:
    case Opcode::LoadLocalIndexed: case Opcode::StoreLocalIndexed:
    case Opcode::LoadGlobalIndexed: case Opcode::StoreGlobalIndexed:
      r = genmem(static_cast<Opcode>(op), arg, first, second);
      break;
    case Opcode::New: r = eval3(first); em_.out().print("trap new r%d\n", r); break;
    case Opcode::Sys: r = gensys(arg, first); break;
    case Opcode::Add: r = genbop("add", first, second); break;
    case Opcode::Subtract: r = genbop("sub", first, second); break;
    case Opcode::Equal: r = genlop("eq", first, second); break;
    case Opcode::Less: r = genlop("lt", first, second); break;
    case Opcode::Greater: r = genlop("gt", first, second); break;
    case Opcode::Do: r = gendo(e1); break;
    case Opcode::If: r = genif(first, second, obj_.head(obj_.tail(e2))); break;
    case Opcode::While: r = genwhile(first, second); break;
    case Opcode::Function: r = genfun(ads, arg, first); break;
    case Opcode::Call: r = gencall(arg, e1); break;
    default: break;  // not an opcode, or a keyword value: no code, no value
  }
  --depth_;
  return r;
}

// Assignments and vector accesses, on locals (arg is the register) or globals (arg is the number).
int Translator::genmem(Opcode op, int arg, Cell e1, Cell e2) {
  Out& out = em_.out();
  int r1 = eval3(e1);
  int r2 = 0, r3 = 0;
  switch (op) {
    case Opcode::SetLocal: em_.genrrr("mov", arg, r1, 0); break;
    case Opcode::StoreGlobal: out.print("st G%d r%d\n", arg, r1); break;
    case Opcode::LoadLocalIndexed:
      r2 = em_.newR();
      out.print("ld r%d +r%d r%d\n", r2, arg, r1);
      em_.delR(r1);
      return r2;
    case Opcode::StoreLocalIndexed:
      r2 = eval3(e2);
      out.print("st +r%d r%d r%d\n", arg, r1, r2);
      break;
    case Opcode::LoadGlobalIndexed:
      r2 = em_.newR();
      out.print("ld r%d G%d\n", r2, arg);
      out.print("ld r%d +r%d r%d\n", r2, r2, r1);
      em_.delR(r1);
      return r2;
    case Opcode::StoreGlobalIndexed:
      r2 = eval3(e2);
      r3 = em_.newR();
      out.print("ld r%d G%d\n", r3, arg);
      out.print("st +r%d r%d r%d\n", r3, r1, r2);
      break;
    default:
      break;
  }
  em_.delR(r1);
  em_.delR(r2);
  em_.delR(r3);
  return 0;
}

int Translator::gensys(int arg, Cell e1) {
  int r1 = eval3(e1);
  if (arg == 1) em_.out().print("trap print r%d\n", r1);
  if (arg == 2) em_.out().print("trap printc r%d\n", r1);
  em_.delR(r1);
  return 0;
}

// Only the right operand can be an immediate; the result register is taken before it is translated.
int Translator::genbop(const char* op, Cell e1, Cell e2) {
  int r1 = eval3(e1);
  int r3 = em_.newR();
  int r2;
  if (Emitter::isconst(e2, &r2)) {
    em_.genrri(op, r3, r1, r2);
  } else {
    r2 = eval3(e2);
    em_.genrrr(op, r3, r1, r2);
    em_.delR(r2);
  }
  em_.delR(r1);
  return r3;
}

int Translator::genlop(const char* op, Cell e1, Cell e2) {
  int r1 = eval3(e1);
  int r2 = eval3(e2);
  int r3 = em_.newR();
  int lb1 = em_.newlabel();
  int lb2 = em_.newlabel();
  em_.genrrr("sub", r3, r1, r2);
  em_.delR(r1);
  em_.delR(r2);
  em_.out().print("jmp %s L%d\n", op, lb1);
  em_.genri("ld", r3, 0);
  em_.genjmp("jmp always", lb2);
  em_.genlabel(lb1);
  em_.genri("ld", r3, 1);
  em_.genlabel(lb2);
  return r3;
}

// The result register is taken while the condition's is still in use.
int Translator::genif(Cell cond, Cell then, Cell other) {
  int r1 = eval3(cond);
  int lb1 = em_.newlabel();
  int r4 = em_.newR();
  em_.genrrr("or", r1, r1, 0);
  em_.delR(r1);
  em_.genjmp("jmp neq", lb1);
  int r2 = eval3(then);
  em_.genrrr("mov", r4, r2, 0);
  em_.delR(r2);
  int lb2 = em_.newlabel();  // numbered above every label of the first branch
  em_.genjmp("jmp always", lb2);
  em_.genlabel(lb1);
  int r3 = eval3(other);
  em_.genrrr("mov", r4, r3, 0);
  em_.genlabel(lb2);
  em_.delR(r3);
  return r4;
}

int Translator::genwhile(Cell cond, Cell body) {
  int lb1 = em_.genlabel(0);
  int lb2 = em_.newlabel();
  int r1 = eval3(cond);
  em_.genrrr("or", r1, r1, 0);
  em_.delR(r1);
  em_.genjmp("jmp neq", lb2);
  int r2 = eval3(body);
  em_.genjmp("jmp always", lb1);
  em_.genlabel(lb2);
  em_.delR(r2);
  return 0;
}

// The earlier elements' registers stay in use to the end of the function; no element yields r0.
int Translator::gendo(Cell list) {
  int r1 = 0;
  for (; list != NIL; list = obj_.tail(list)) r1 = eval3(obj_.head(list));
  return r1;
}

}  // namespace pelkgen
