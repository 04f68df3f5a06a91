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

void ListPrinter::print(Out& out, Cell e) {
  if (e == NIL || out.silent()) return;
  printPieces(out, e, ATOMTEXT, [](char*, char*&) {});
}

// Lines of a width: a piece that would run past it is moved on to a new line, after the line
// feed and the prefix.
void ListPrinter::print(Out& out, Cell e, int width, const char* prefix) {
  if (e == NIL || out.silent()) return;
  const int prefixLength = static_cast<int>(std::strlen(prefix));
  int column = prefixLength;
  const auto place = [&](char* start, char*& end) {
    const int length = static_cast<int>(end - start);
    if (column + length <= width) {
      column += length;
      return;
    }
    std::memmove(start + 1 + prefixLength, start, static_cast<std::size_t>(length));
    *start = '\n';
    std::memcpy(start + 1, prefix, static_cast<std::size_t>(prefixLength));
    column = prefixLength + length;
    end += 1 + prefixLength;
  };
  printPieces(out, e, static_cast<std::size_t>(ATOMTEXT + 1 + prefixLength), place);
}

// The pieces go straight on in the output's buffer, whose room for a run of pieces is taken at
// once, and taken again when less than `pieceRoom` is left. Each piece, once written between
// start and end, is handed to place(start, end), which may move it and its end.
template <typename Place>
void ListPrinter::printPieces(Out& out, Cell e, std::size_t pieceRoom, Place place) {
  constexpr std::size_t ROOM = Out::MOST_ROOM;
  char* o = out.room(ROOM);
  char* limit = o + (ROOM - pieceRoom);
  const auto makeRoom = [&] {
    if (o <= limit) return;
    out.done(o);
    o = out.room(ROOM);
    limit = o + (ROOM - pieceRoom);
  };
  walk(
      e,
      [&](Cell atom) {
        makeRoom();
        char* start = o;
        o = putAtom(o, atom);
        place(start, o);
      },
      [&](char c) {
        makeRoom();
        char* start = o;
        *o++ = c;
        place(start, o);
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
