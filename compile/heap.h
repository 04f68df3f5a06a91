// The front end's cell heap: pairs handed out two cells at a time from index 2 upward, never freed.
#pragma once

#include <array>

#include "common/data.h"

namespace pelkc {

using pelk::Cell;

struct Heap {
  // The test for room looks at nextFree alone, so the last pair handed out is the one at
  // HEAP_CELLS - 6 and the heap holds at most (HEAP_CELLS - 6) / 2 pairs.
  static constexpr int LAST_PAIR = pelk::HEAP_CELLS - 6;
  static constexpr int MAX_PAIRS = LAST_PAIR / 2;

  // Only the cells below nextFree are ever read, so the rest are not cleared: a run touches no
  // more memory than its program fills.
  std::array<Cell, pelk::HEAP_CELLS> cells;
  int nextFree = 2;  // always even

  bool hasRoom() const { return nextFree <= LAST_PAIR; }
  // A new pair of `head` and `tail`. The caller has made sure of hasRoom().
  Cell cons(Cell head, Cell tail) {
    const int p = nextFree;
    nextFree += 2;
    cells[static_cast<std::size_t>(p)] = head;
    cells[static_cast<std::size_t>(p) + 1] = tail;
    return p;
  }
};

}  // namespace pelkc
