// Where the front end's output came from, recorded only when a run is asked for it: the
// playground follows an expression through every stage with it.
#pragma once

#include <vector>

#include "common/print.h"
#include "compile/heap.h"
#include "compile/reader.h"

namespace pelkc {

// A range of the source: from the byte at line:column up to, not including, the byte at
// endLine:endColumn. Lines and columns count from 1, columns in bytes; line 0: none.
struct SourceRange {
  int line = 0, column = 0;
  int endLine = 0, endColumn = 0;
};

struct Trace {
  // For each pair the run built, at its cell index / 2 (index 0 and pairs from before the run:
  // none), the source it came from: for the first pair of a form (the one its head's atom heads),
  // the whole form from "(" to ")"; for an operand's pair, that operand's token or form (a keyword
  // with the token it takes, such as sys and its number); for a body that is a single token, the
  // pair that wraps it, that token; for a function list's two pairs, the whole definition, from
  // "(" to the token that closed it.
  std::vector<SourceRange> pairs;

  // Each list printed on standard output: the line it stands on (counting from 0), and every list
  // and every atom printed in it (each a SubList, atoms too), in the order printed, with the bytes
  // [begin, end) it takes on that line (an atom without its blank). Each is named by its node
  // pair: a list by its first pair, an atom by the pair whose head it is (so a form's head atom,
  // like the form itself, by the form's first pair).
  struct SubList {
    int pair;
    int begin, end;
  };
  struct PrintedList {
    int line;
    std::vector<SubList> lists;
  };
  std::vector<PrintedList> printed;
};

// The range from the first byte of `first` to the last of `last`.
SourceRange rangeOf(const Spot& first, const Spot& last);

// The lists and atoms of `list` as `printer` prints it on one line, each with its node pair.
std::vector<Trace::SubList> listPieces(const Heap& heap, const pelk::ListPrinter& printer,
                                       Cell list);

}  // namespace pelkc
