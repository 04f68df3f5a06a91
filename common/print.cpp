#include "common/print.h"

#include <cstring>

namespace pelk {

const char* ListPrinter::atomText(Cell e, char* buf) const {
  const OpcodeInfo* info = opcodeInfo(atomOp(e));
  if (!info) return "";
  const int value = atomValue(e);
  switch (info->form) {
    case AtomForm::Name:
      format(buf, ATOMTEXT, "%s ", info->name);
      break;
    case AtomForm::NameAndValue:
      format(buf, ATOMTEXT, "%s.%d ", info->name, value);
      break;
    case AtomForm::Function:
      format(buf, ATOMTEXT, "%s.%d.%d ", info->name, funArity(value), funLocals(value));
      break;
    case AtomForm::Sys:
      if (dialect_ == Dialect::FrontEnd)
        format(buf, ATOMTEXT, "%s.%d ", info->name, value);
      else
        format(buf, ATOMTEXT, "%s ", info->name);
      break;
  }
  return buf;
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
