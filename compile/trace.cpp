#include "compile/trace.h"

namespace pelkc {

using namespace pelk;

SourceRange rangeOf(const Spot& first, const Spot& last) {
  return {first.line, first.column, last.line, last.column + last.length};
}

// Walks the list as the printer prints it, keeping the tails still to print on a stack of its own.
std::vector<Trace::SubList> listPieces(const Heap& heap, const ListPrinter& printer, Cell list) {
  std::vector<Trace::SubList> pieces;
  struct Open {
    std::size_t piece;  // the list's own piece
    Cell rest;          // what follows it in the list around it
  };
  std::vector<Open> open;
  char text[ListPrinter::ATOMTEXT];
  int at = 0;
  Cell rest = list;
  open.push_back({0, NIL});
  pieces.push_back({list, at++, 0});  // "("
  for (;;) {
    while (rest != NIL && !isAtom(rest)) {
      const Cell head = heap.cells[static_cast<std::size_t>(rest)];
      const Cell tail = heap.cells[static_cast<std::size_t>(rest) + 1];
      if (head != NIL && !isAtom(head)) {
        open.push_back({pieces.size(), tail});
        pieces.push_back({head, at++, 0});
        rest = head;
        continue;
      }
      if (head != NIL) {
        const int n = printer.atomText(head, text);
        if (n > 0) pieces.push_back({rest, at, at + n - 1});
        at += n;
      }
      rest = tail;
    }
    if (isAtom(rest)) at += printer.atomText(rest, text);  // printed like an element
    pieces[open.back().piece].end = ++at;  // ")"
    rest = open.back().rest;
    open.pop_back();
    if (open.empty()) return pieces;
  }
}

}  // namespace pelkc
