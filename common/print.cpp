#include "common/print.h"

#include <cstring>

namespace pelk {

namespace {

char* copy(char* to, const char* text) {
  const std::size_t n = std::strlen(text);
  std::memcpy(to, text, n);
  return to + n;
}

}  // namespace

// The name, then for the forms with a value "." and the value, then one blank.
int ListPrinter::atomText(Cell e, char* buf) const {
  const OpcodeInfo* info = opcodeInfo(atomOp(e));
  if (!info) return 0;
  const int value = atomValue(e);
  char* o = copy(buf, info->name);
  switch (info->form) {
    case AtomForm::Name:
      break;
    case AtomForm::NameAndValue:
      *o++ = '.';
      o = writeDecimal(o, value);
      break;
    case AtomForm::Function:
      *o++ = '.';
      o = writeDecimal(o, funArity(value));
      *o++ = '.';
      o = writeDecimal(o, funVariables(value));
      break;
    case AtomForm::Sys:
      if (dialect_ == Dialect::FrontEnd) {
        *o++ = '.';
        o = writeDecimal(o, value);
      }
      break;
  }
  *o++ = ' ';
  return static_cast<int>(o - buf);
}

void ListPrinter::piece(Out& out, const char* text, int length) {
  if (width_ > 0 && column_ + length > width_) {
    out.write("\n", 1);
    out.put(prefix_);
    column_ = static_cast<int>(std::strlen(prefix_));
  }
  out.write(text, static_cast<std::size_t>(length));
  column_ += length;
}

void ListPrinter::print(Out& out, Cell e, int width, const char* prefix) {
  width_ = width;
  prefix_ = prefix;
  column_ = static_cast<int>(std::strlen(prefix));
  print(out, e);
  width_ = 0;
}

void ListPrinter::print(Out& out, Cell e) {
  if (e == NIL) return;
  char buf[ATOMTEXT];
  if (isAtom(e)) {
    piece(out, buf, atomText(e, buf));
    return;
  }
  std::size_t depth = 0;
  Cell rest = e;
  piece(out, "(", 1);
  for (;;) {
    while (rest != NIL) {
      if (isAtom(rest)) {  // an atom in a tail prints like an element
        piece(out, buf, atomText(rest, buf));
        break;
      }
      Cell head = cells_[rest];
      Cell tail = cells_[rest + 1];
      if (head != NIL && !isAtom(head)) {
        piece(out, "(", 1);
        pending_[depth++] = tail;
        rest = head;
        continue;
      }
      if (head != NIL) piece(out, buf, atomText(head, buf));
      rest = tail;
    }
    piece(out, ")", 1);
    if (depth == 0) return;
    rest = pending_[--depth];
  }
}

}  // namespace pelk
