#include "common/print.h"

#include <array>
#include <cstring>
#include <string>

namespace pelk {

// What an atom prints as, for each opcode number and dialect: its name with the "." before its
// value or the blank after it (padded, so that it is copied in one move), and what follows. A
// number that is no opcode prints as nothing.
enum class After : unsigned char { Nothing, Value, ArityAndVariables };
struct AtomName {
  char text[8];
  int length;  // 0: no opcode
  After after;
};

namespace {

constexpr auto atomNames(Dialect dialect) {
  std::array<AtomName, OPCODE_MASK + 1> names{};
  for (const OpcodeInfo& info : OPCODES) {
    AtomName& n = names[static_cast<std::size_t>(info.op)];
    n.length = static_cast<int>(std::char_traits<char>::length(info.name));
    for (int i = 0; i < n.length; ++i) n.text[i] = info.name[i];
    const bool value = info.form == AtomForm::NameAndValue || info.form == AtomForm::Function ||
                       (info.form == AtomForm::Sys && dialect == Dialect::FrontEnd);
    n.text[n.length++] = value ? '.' : ' ';
    n.after = info.form == AtomForm::Function ? After::ArityAndVariables
              : value                         ? After::Value
                                              : After::Nothing;
  }
  return names;
}
constexpr auto FRONT_END_ATOMS = atomNames(Dialect::FrontEnd);
constexpr auto CODE_GEN_ATOMS = atomNames(Dialect::CodeGen);
static_assert([] {
  for (const OpcodeInfo& info : OPCODES)
    if (std::char_traits<char>::length(info.name) + 1 > sizeof(AtomName::text)) return false;
  return true;
}());

}  // namespace

ListPrinter::ListPrinter(const Cell* cells, Dialect dialect)
    : cells_(cells),
      names_(dialect == Dialect::FrontEnd ? FRONT_END_ATOMS.data() : CODE_GEN_ATOMS.data()) {}

// The name, then for the forms with a value "." and the value, then one blank.
char* ListPrinter::putAtom(char* o, Cell e) const {
  const AtomName& name = names_[atomOp(e)];
  std::memcpy(o, name.text, sizeof name.text);
  o += name.length;
  switch (name.after) {
    case After::Nothing:
      return o;
    case After::Value:
      o = writeDecimal(o, atomValue(e));
      break;
    case After::ArityAndVariables:
      o = writeDecimal(o, funArity(atomValue(e)));
      *o++ = '.';
      o = writeDecimal(o, funVariables(atomValue(e)));
      break;
  }
  *o++ = ' ';
  return o;
}

int ListPrinter::atomText(Cell e, char* buf) const {
  return static_cast<int>(putAtom(buf, e) - buf);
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

// Lines of a width: each piece takes its room and may move on to a new line.
void ListPrinter::print(Out& out, Cell e) {
  if (e == NIL || out.silent()) return;
  if (width_ == 0) {
    printLine(out, e);
    return;
  }
  walk(e, [&](Cell atom) { this->atom(out, atom); }, [&](char c) { bracket(out, c); });
}

// One line: the pieces go straight on in the output's buffer, whose room for a run of pieces is
// taken at once, and taken again when it runs short.
void ListPrinter::printLine(Out& out, Cell e) {
  constexpr std::size_t ROOM = Out::MOST_ROOM;
  constexpr std::size_t PIECE = ATOMTEXT;  // an atom, or a bracket
  char* o = out.room(ROOM);
  char* limit = o + (ROOM - PIECE);
  const auto makeRoom = [&] {
    if (o <= limit) return;
    out.done(o);
    o = out.room(ROOM);
    limit = o + (ROOM - PIECE);
  };
  walk(
      e,
      [&](Cell atom) {
        makeRoom();
        o = putAtom(o, atom);
      },
      [&](char c) {
        makeRoom();
        *o++ = c;
      });
  out.done(o);
}

// Calls atom(e) for each atom and bracket(c) for each parenthesis, in the order of the text.
template <typename AtomPiece, typename BracketPiece>
void ListPrinter::walk(Cell e, AtomPiece atom, BracketPiece bracket) {
  if (isAtom(e)) {
    atom(e);
    return;
  }
  std::size_t depth = 0;
  Cell rest = e;
  bracket('(');
  for (;;) {
    while (rest != NIL) {
      if (isAtom(rest)) {  // an atom in a tail prints like an element
        atom(rest);
        break;
      }
      const Cell head = cells_[rest];
      const Cell tail = cells_[rest + 1];
      if (head != NIL && !isAtom(head)) {
        bracket('(');
        pending_[depth++] = tail;
        rest = head;
        continue;
      }
      if (head != NIL) atom(head);
      rest = tail;
    }
    bracket(')');
    if (depth == 0) return;
    rest = pending_[--depth];
  }
}

}  // namespace pelk
