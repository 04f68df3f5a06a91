#include "common/objwrite.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/indextext.h"
#include "common/out.h"

namespace pelk {

namespace {

// The pair lines are most of the file, and most of their fields repeat from line to line: they are
// put together by hand rather than number by number.

// The most bytes of a pair line: five fields of DECIMAL_LENGTH, their blanks and the line feed.
constexpr int PAIR_LINE = 5 * (DECIMAL_LENGTH + 1);
static_assert(PAIR_LINE <= static_cast<int>(Out::MOST_ROOM));

// The atom flag and the opcode of a head with the blanks around them: " 1 14 " for each opcode of
// an atom, " 0 0 " for a head that is no atom. Padded, so that each is copied in one move.
struct HeadFields {
  char text[8];
  std::size_t length;  // a word, like the text: an entry is found with one shift
};
constexpr HeadFields headFields(bool atom, int opcode) {
  HeadFields f{};
  f.text[0] = ' ';
  f.text[1] = atom ? '1' : '0';
  f.text[2] = ' ';
  char* end = writeDecimal(f.text + 3, opcode);
  *end++ = ' ';
  f.length = static_cast<std::size_t>(end - f.text);
  return f;
}
constexpr auto ATOM_HEADS = [] {
  std::array<HeadFields, OPCODE_MASK + 1> heads{};
  for (int op = 0; op <= OPCODE_MASK; ++op)
    heads[static_cast<std::size_t>(op)] = headFields(true, op);
  return heads;
}();
constexpr HeadFields PAIR_HEAD = headFields(false, 0);

char* putHead(char* o, const HeadFields& f) {
  std::memcpy(o, f.text, sizeof f.text);
  return o + f.length;
}

// A number of more than one digit is written out of the loop, which then keeps its state in
// registers.
[[gnu::noinline]] char* putLongNumber(char* o, int n) { return writeDecimal(o, n); }
char* putNumber(char* o, int n) {
  if (static_cast<unsigned>(n) < 10) {
    *o = static_cast<char>('0' + n);
    return o + 1;
  }
  return putLongNumber(o, n);
}

// A value or a tail that names the pair just before (the last one built, as lists are built)
// repeats that line's index; NIL is "0".
char* putLink(char* o, Cell link, Cell before, const PairIndexText& beforeText) {
  if (link == before) return beforeText.put(o);
  return putNumber(o, link);
}

// Room is taken for as many lines as fit in it at their longest, then taken again.
void writePairs(Out& out, const Cell* cells, int heapEnd) {
  constexpr int LINES_A_ROOM = static_cast<int>(Out::MOST_ROOM) / PAIR_LINE;
  PairIndexText before(0), index(2);
  for (int i = 2; i < heapEnd;) {
    char* o = out.room(Out::MOST_ROOM);
    for (const int end = std::min(heapEnd, i + 2 * LINES_A_ROOM); i < end; i += 2) {
      const Cell head = cells[i];
      o = index.put(o);
      if (isAtom(head)) {
        o = putHead(o, ATOM_HEADS[static_cast<std::size_t>(atomOp(head))]);
        o = putNumber(o, atomValue(head));
      } else {
        o = putLink(putHead(o, PAIR_HEAD), head, i - 2, before);
      }
      *o++ = ' ';
      o = putLink(o, cells[i + 1], i - 2, before);
      *o++ = '\n';
      before = index;
      index.step();
    }
    out.done(o);
  }
}

}  // namespace

// Each record is its fields with one blank between them, as common/objfile.h describes them.
void writeObjectPairs(Out& out, int start, const Cell* cells, int heapEnd) {
  out.append(start, " ", heapEnd, "\n");
  if (!out.silent()) writePairs(out, cells, heapEnd);
}

void writeSymbolCount(Out& out, int count) { out.append(count, "\n"); }

void writeObjectSymbol(Out& out, const char* name, SymbolType type, int value, int arity,
                       int variables) {
  out.append(name, " ", number(type), " ", value, " ", arity, " ", variables, "\n");
}

int writeObjectFile(Out& out, int start, const Cell* cells, int heapEnd,
                    std::span<const ObjectSymbol> symbols) {
  writeObjectPairs(out, start, cells, heapEnd);
  writeSymbolCount(out, static_cast<int>(symbols.size()));
  for (const ObjectSymbol& s : symbols)
    writeObjectSymbol(out, s.name.data(), s.type, s.value, s.arity, s.variables);
  out.flush();
  return out.error();
}

}  // namespace pelk
