#include "common/print.h"

namespace pelk {

void ListPrinter::prAtom(Out& out, Cell e) const {
  int op, arg;
  decode(e, &op, &arg);
  switch (op) {
    case xIF: case xWHILE: case xDO: case xNEW: case xADD: case xSUB:
    case xEQ: case xLT: case xGT:
      out.print("%s ", opName(op));
      break;
    case xCALL: case xGET: case xPUT: case xLIT: case xLDX: case xSTX:
    case xLD: case xST: case xLDY: case xSTY:
      out.print("%s.%d ", opName(op), arg);
      break;
    case xFUN:
      out.print("fun.%d.%d ", funArity(arg), funLocals(arg));
      break;
    case xSYS:
      if (dialect_ == Dialect::FrontEnd)
        out.print("%s.%d ", opName(op), arg);
      else
        out.print("%s ", opName(op));
      break;
    default:
      break;
  }
}

void ListPrinter::prList(Out& out, Cell e) {
  if (e == NIL) return;
  if (isAtom(e)) {
    prAtom(out, e);
    return;
  }
  std::size_t depth = 0;
  Cell rest = e;
  out.put("(");
  for (;;) {
    while (rest != NIL) {
      if (isAtom(rest)) {  // an atom in a tail prints like an element
        prAtom(out, rest);
        break;
      }
      Cell head = cells_[rest];
      Cell tail = cells_[rest + 1];
      if (head != NIL && !isAtom(head)) {
        out.put("(");
        pending_[depth++] = tail;
        rest = head;
        continue;
      }
      if (head != NIL) prAtom(out, head);
      rest = tail;
    }
    out.put(")");
    if (depth == 0) return;
    rest = pending_[--depth];
  }
}

}  // namespace pelk
