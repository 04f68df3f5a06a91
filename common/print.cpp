#include "common/print.h"

#include <cstring>

namespace pelk {

const char* ListPrinter::atomText(Cell e, char* buf) const {
  int op, arg;
  decode(e, &op, &arg);
  switch (op) {
    case xIF: case xWHILE: case xDO: case xNEW: case xADD: case xSUB:
    case xEQ: case xLT: case xGT:
      format(buf, ATOMTEXT, "%s ", opName(op));
      return buf;
    case xCALL: case xGET: case xPUT: case xLIT: case xLDX: case xSTX:
    case xLD: case xST: case xLDY: case xSTY:
      format(buf, ATOMTEXT, "%s.%d ", opName(op), arg);
      return buf;
    case xFUN:
      format(buf, ATOMTEXT, "fun.%d.%d ", funArity(arg), funLocals(arg));
      return buf;
    case xSYS:
      if (dialect_ == Dialect::FrontEnd)
        format(buf, ATOMTEXT, "%s.%d ", opName(op), arg);
      else
        format(buf, ATOMTEXT, "%s ", opName(op));
      return buf;
    default:
      return "";
  }
}

void ListPrinter::prAtom(Out& out, Cell e) const {
  char buf[ATOMTEXT];
  out.put(atomText(e, buf));
}

void ListPrinter::piece(Out& out, const char* text) {
  const int n = static_cast<int>(std::strlen(text));
  if (width_ > 0 && column_ + n > width_) {
    out.put("\n");
    out.put(prefix_);
    column_ = static_cast<int>(std::strlen(prefix_));
  }
  out.put(text);
  column_ += n;
}

void ListPrinter::prList(Out& out, Cell e, int width, const char* prefix) {
  width_ = width;
  prefix_ = prefix;
  column_ = static_cast<int>(std::strlen(prefix));
  prList(out, e);
  width_ = 0;
}

void ListPrinter::prList(Out& out, Cell e) {
  if (e == NIL) return;
  char buf[ATOMTEXT];
  if (isAtom(e)) {
    piece(out, atomText(e, buf));
    return;
  }
  std::size_t depth = 0;
  Cell rest = e;
  piece(out, "(");
  for (;;) {
    while (rest != NIL) {
      if (isAtom(rest)) {  // an atom in a tail prints like an element
        piece(out, atomText(rest, buf));
        break;
      }
      Cell head = cells_[rest];
      Cell tail = cells_[rest + 1];
      if (head != NIL && !isAtom(head)) {
        piece(out, "(");
        pending_[depth++] = tail;
        rest = head;
        continue;
      }
      if (head != NIL) piece(out, atomText(head, buf));
      rest = tail;
    }
    piece(out, ")");
    if (depth == 0) return;
    rest = pending_[--depth];
  }
}

}  // namespace pelk
