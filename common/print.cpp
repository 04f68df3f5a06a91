#include "common/print.h"

#include <algorithm>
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

// The whole text of an atom, made in advance for the atoms printed most: those of a small value.
struct ReadyAtom {
  char text[8];
  std::size_t length;  // a word, like the text: an entry is found with one shift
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

// The name, then for the forms with a value "." and the value, then one blank. Not inlined: the
// printer's loop calls it only for the atoms that are not ready.
[[gnu::noinline]] constexpr char* putAtomText(char* o, const AtomName& name, int value) {
  std::copy_n(name.text, sizeof name.text, o);
  o += name.length;
  switch (name.after) {
    case After::Nothing:
      return o;
    case After::Value:
      o = writeDecimal(o, value);
      break;
    case After::ArityAndVariables:
      o = writeDecimal(o, funArity(value));
      *o++ = '.';
      o = writeDecimal(o, funVariables(value));
      break;
  }
  *o++ = ' ';
  return o;
}

// The atoms of each opcode number below READY_OPCODES (every opcode) and each value below
// READY_VALUES: get.1, lit.0, if and the like, most of the atoms of a program.
constexpr int READY_OPCODES = 32;
constexpr int READY_VALUES = 8;
static_assert([] {
  for (const OpcodeInfo& info : OPCODES)
    if (number(info.op) >= READY_OPCODES) return false;
  return true;
}());
// The bits of an atom's word that are 0 in the ready ones: one test.
constexpr Cell NOT_READY = (OPCODE_MASK & -READY_OPCODES) << 24 | (VALUE_MASK & -READY_VALUES);
constexpr bool isReady(Cell e) { return (e & NOT_READY) == 0; }
static_assert(isReady(makeAtom(static_cast<Opcode>(READY_OPCODES - 1), READY_VALUES - 1)) &&
              !isReady(makeAtom(static_cast<Opcode>(READY_OPCODES), 0)) &&
              !isReady(makeAtom(static_cast<Opcode>(0), READY_VALUES)));
// The remainders change nothing for a ready atom; they keep any index in the table.
constexpr std::size_t readyIndex(Cell e) {
  return static_cast<std::size_t>(atomOp(e) % READY_OPCODES * READY_VALUES +
                                  atomValue(e) % READY_VALUES);
}

constexpr auto readyAtoms(const std::array<AtomName, OPCODE_MASK + 1>& names) {
  std::array<ReadyAtom, READY_OPCODES * READY_VALUES> atoms{};
  for (int op = 0; op < READY_OPCODES; ++op) {
    for (int value = 0; value < READY_VALUES; ++value) {
      ReadyAtom& a = atoms[readyIndex(makeAtom(static_cast<Opcode>(op), value))];
      char text[ListPrinter::ATOMTEXT] = {};
      const char* end = putAtomText(text, names[static_cast<std::size_t>(op)], value);
      a.length = static_cast<std::size_t>(end - text);
      if (a.length > sizeof a.text) throw "a ready atom is longer than its text";
      std::copy_n(text, a.length, a.text);
    }
  }
  return atoms;
}
constexpr auto FRONT_END_READY = readyAtoms(FRONT_END_ATOMS);
constexpr auto CODE_GEN_READY = readyAtoms(CODE_GEN_ATOMS);

}  // namespace

ListPrinter::ListPrinter(const Cell* cells, Dialect dialect, const std::uint64_t* nilMarks)
    : cells_(cells),
      nilMarks_(nilMarks),
      names_(dialect == Dialect::FrontEnd ? FRONT_END_ATOMS.data() : CODE_GEN_ATOMS.data()),
      ready_(dialect == Dialect::FrontEnd ? FRONT_END_READY.data() : CODE_GEN_READY.data()) {}

inline char* ListPrinter::putAtom(char* o, Cell e) const {
  if (isReady(e)) {
    const ReadyAtom& ready = ready_[readyIndex(e)];
    std::memcpy(o, ready.text, sizeof ready.text);
    return o + ready.length;
  }
  return putAtomText(o, names_[atomOp(e)], atomValue(e));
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
  std::ptrdiff_t left = width - prefixLength;  // the characters that still fit on the line
  const auto place = [&](char* start, char*& end) {
    const std::ptrdiff_t length = end - start;
    left -= length;
    if (left >= 0) return;
    std::memmove(start + 1 + prefixLength, start, static_cast<std::size_t>(length));
    *start = '\n';
    std::memcpy(start + 1, prefix, static_cast<std::size_t>(prefixLength));
    left = width - prefixLength - length;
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
  // The pieces are inlined into the walk, as the compiler does not always choose to.
  walk(
      e,
      [&](Cell atom) __attribute__((always_inline)) {
        makeRoom();
        char* start = o;
        o = putAtom(o, atom);
        place(start, o);
      },
      [&](char c) __attribute__((always_inline)) {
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
  const Cell* const cells = cells_;  // held here: the pieces' stores might change cells_
  std::size_t depth = 0;
  Cell rest = e;
  bracket('(');
  for (;;) {
    while (rest != NIL) {
      if (isAtom(rest)) {  // an atom in a tail prints like an element
        atom(rest);
        break;
      }
      const Cell head = cells[rest];
      const Cell tail = cells[rest + 1];
      if (head != NIL && !isAtom(head)) {
        bracket('(');
        pending_[depth++] = tail;
        rest = head;
        continue;
      }
      if (head == NIL) {
        rest = nilMarks_ ? pastNilElements(cells, nilMarks_, rest) : pastNilElements(cells, rest);
        continue;
      }
      atom(head);
      rest = tail;
    }
    bracket(')');
    if (depth == 0) return;
    rest = pending_[--depth];
  }
}

}  // namespace pelk
