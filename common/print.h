// The list printer: "(" elements ")", every atom followed by one blank, a nested list by nothing.
//
// The printer walks along each list in a loop and keeps the tails of the enclosing lists on its own
// stack, so nesting costs no recursion. It takes the cells it is given to form proper lists: every
// head or tail that is a pair names a lower pair and no pair is shared (the front end builds only
// such lists; the code generator checks its object file for it before it prints).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/data.h"
#include "common/out.h"

namespace pelk {

// The two programs print every atom alike except sys: the front end shows its value.
enum class Dialect { FrontEnd, CodeGen };

// What an atom of an opcode prints as, and the whole texts of the atoms of small values (in
// print.cpp).
struct AtomName;
struct ReadyAtom;

class ListPrinter {
 public:
  // With nilMarks (see pastNilElements), runs of NIL elements are passed over through them.
  ListPrinter(const Cell* cells, Dialect dialect, const std::uint64_t* nilMarks = nullptr);

  // Prints e: nothing for NIL, an atom without brackets, a list with them.
  void print(Out& out, Cell e);
  // The same on lines of at most `width` characters, the first of which already holds `prefix`
  // (at most PREFIX_LENGTH characters): a parenthesis or an atom that would run past the width
  // starts a new line with the prefix.
  static constexpr int PREFIX_LENGTH = 64;
  void print(Out& out, Cell e, int width, const char* prefix);

  // Writes an atom's text and its blank (nothing when it prints as nothing) into buf, which holds
  // at least ATOMTEXT bytes, and returns its length.
  static constexpr int ATOMTEXT = 32;
  static_assert(ATOMTEXT + 1 + PREFIX_LENGTH <= static_cast<int>(Out::MOST_ROOM));
  int atomText(Cell e, char* buf) const;

 private:
  char* putAtom(char* o, Cell e) const;
  template <typename Place>
  void printPieces(Out& out, Cell e, std::size_t pieceRoom, Place place);
  template <typename AtomPiece, typename BracketPiece>
  void walk(Cell e, AtomPiece atom, BracketPiece bracket);

  const Cell* cells_;
  const std::uint64_t* nilMarks_;  // or nullptr
  const AtomName* names_;  // the dialect's table of what each opcode prints as
  const ReadyAtom* ready_;  // and of its atoms of small values
  // Tails still to print, one per open nested list; proper lists nest at most one level per pair.
  // A stack: entries are written before they are read, so none is cleared in advance.
  std::array<Cell, MAX_CELLS / 2> pending_;
};

}  // namespace pelk
