#include "common/print.h"

#include <array>
#include <cstring>
#include <string>

namespace pelk {

namespace {

// What atomText writes for each opcode number: the name, padded so that it is copied in one move,
// and its form. A number that is no opcode prints as nothing.
struct AtomName {
  char text[8];
  int length;  // 0: no opcode
  AtomForm form;
};
constexpr auto ATOM_NAMES = [] {
  std::array<AtomName, OPCODE_MASK + 1> names{};
  for (const OpcodeInfo& info : OPCODES) {
    AtomName& n = names[static_cast<std::size_t>(info.op)];
    n.length = static_cast<int>(std::char_traits<char>::length(info.name));
    for (int i = 0; i < n.length; ++i) n.text[i] = info.name[i];
    n.form = info.form;
  }
  return names;
}();
static_assert([] {
  for (const OpcodeInfo& info : OPCODES)
    if (std::char_traits<char>::length(info.name) >= sizeof(AtomName::text)) return false;
  return true;
}());

}  // namespace

// The name, then for the forms with a value "." and the value, then one blank.
int ListPrinter::atomText(Cell e, char* buf) const {
  const AtomName& name = ATOM_NAMES[static_cast<std::size_t>(atomOp(e))];
  if (name.length == 0) return 0;
  const int value = atomValue(e);
  std::memcpy(buf, name.text, sizeof name.text);
  char* o = buf + name.length;
  switch (name.form) {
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

// Atoms and brackets go straight into the output's buffer. On lines of a width, a piece that
// would run past it is moved on to a new line, after the line feed and the prefix.
void ListPrinter::atom(Out& out, Cell e) {
  char* o = out.room(ATOMTEXT + 1 + prefixLength_);
  const int length = atomText(e, o);
  if (width_ > 0) o = wrap(o, length);
  out.done(o + length);
}

void ListPrinter::bracket(Out& out, char c) {
  char* o = out.room(2 + prefixLength_);
  if (width_ > 0) o = wrap(o, 1);
  *o = c;
  out.done(o + 1);
}

// The place of a piece of `length` bytes written at `at`: there, or on a new line.
char* ListPrinter::wrap(char* at, int length) {
  if (column_ + length <= width_) {
    column_ += length;
    return at;
  }
  std::memmove(at + 1 + prefixLength_, at, static_cast<std::size_t>(length));
  *at = '\n';
  std::memcpy(at + 1, prefix_, static_cast<std::size_t>(prefixLength_));
  column_ = prefixLength_ + length;
  return at + 1 + prefixLength_;
}

void ListPrinter::print(Out& out, Cell e, int width, const char* prefix) {
  width_ = width;
  prefix_ = prefix;
  prefixLength_ = static_cast<int>(std::strlen(prefix));
  column_ = prefixLength_;
  print(out, e);
  width_ = 0;
  prefixLength_ = 0;
}

void ListPrinter::print(Out& out, Cell e) {
  if (e == NIL || out.silent()) return;
  if (isAtom(e)) {
    atom(out, e);
    return;
  }
  std::size_t depth = 0;
  Cell rest = e;
  bracket(out, '(');
  for (;;) {
    while (rest != NIL) {
      if (isAtom(rest)) {  // an atom in a tail prints like an element
        atom(out, rest);
        break;
      }
      Cell head = cells_[rest];
      Cell tail = cells_[rest + 1];
      if (head != NIL && !isAtom(head)) {
        bracket(out, '(');
        pending_[depth++] = tail;
        rest = head;
        continue;
      }
      if (head != NIL) atom(out, head);
      rest = tail;
    }
    bracket(out, ')');
    if (depth == 0) return;
    rest = pending_[--depth];
  }
}

}  // namespace pelk
