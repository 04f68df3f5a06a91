// The list printer: "(" elements ")", every atom followed by one blank, a nested list by nothing.
//
// The printer walks along each list in a loop and keeps the tails of the enclosing lists on its own
// stack, so nesting costs no recursion. It takes the cells it is given to form proper lists: every
// head or tail that is a pair names a lower pair and no pair is shared (the front end builds only
// such lists; the code generator checks its object file for it before it prints).
#pragma once

#include <array>

#include "common/data.h"
#include "common/out.h"

namespace pelk {

// The two programs print every atom alike except sys: the front end shows its value.
enum class Dialect { FrontEnd, CodeGen };

class ListPrinter {
 public:
  ListPrinter(const Cell* cells, Dialect dialect) : cells_(cells), dialect_(dialect) {}

  // Prints e: nothing for NIL, an atom without brackets, a list with them.
  void prList(Out& out, Cell e);
  void prAtom(Out& out, Cell e) const;

 private:
  const Cell* cells_;
  Dialect dialect_;
  // Tails still to print, one per open nested list; proper lists nest at most one level per pair.
  // A stack: entries are written before they are read, so none is cleared in advance.
  std::array<Cell, MEMEND / 2> pending_;
};

}  // namespace pelk
