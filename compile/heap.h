// The front end's cell heap: pairs handed out two cells at a time from index 2 upward, never freed.
#pragma once

#include <array>

#include "common/data.h"

namespace pelkc {

using pelk::Cell;

struct Heap {
  // The test for room looks at heapEnd alone, so the last pair handed out is the one at
  // HEAP_CELLS - 6 and the heap holds at most (HEAP_CELLS - 6) / 2 pairs.
  static constexpr int LAST_PAIR = pelk::HEAP_CELLS - 6;
  static constexpr int MAX_PAIRS = LAST_PAIR / 2;

  // Only the cells below heapEnd are ever read, so the rest are not cleared: a run touches no
  // more memory than its program fills.
  std::array<Cell, pelk::HEAP_CELLS> cells;
  int heapEnd = 2;  // always even

  // Whether `pairs` more pairs fit.
  bool hasRoom(int pairs = 1) const { return heapEnd + 2 * (pairs - 1) <= LAST_PAIR; }
  // A new pair of `head` and `tail`. The caller has made sure of hasRoom().
  Cell cons(Cell head, Cell tail) {
    const int p = heapEnd;
    heapEnd += 2;
    cells[static_cast<std::size_t>(p)] = head;
    cells[static_cast<std::size_t>(p) + 1] = tail;
    return p;
  }
  // The `count` items as a list in front of `tail`, its pairs handed out as cons() would, from
  // the last item to the first. The caller has made sure of hasRoom(count).
  Cell list(const Cell* items, int count, Cell tail) {
    int p = heapEnd;
    for (int k = count - 1; k >= 0; --k, p += 2) {
      cells[static_cast<std::size_t>(p)] = items[k];
      cells[static_cast<std::size_t>(p) + 1] = tail;
      tail = p;
    }
    heapEnd = p;
    return tail;
  }
};

}  // namespace pelkc
