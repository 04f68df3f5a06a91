// The front end's cell heap: pairs handed out two cells at a time from index 2 upward, never freed.
#pragma once

#include <array>

#include "common/data.h"

namespace pelkc {

using pelk::Cell;

struct Heap {
  // Only the cells below heapFree are ever read, so the rest are not cleared: a run touches no more
  // memory than its program fills.
  std::array<Cell, pelk::HEAP_CELLS> heap;
  int heapFree = 2;   // the next free cell; always even

  // The first of `size` fresh cells. The test looks at heapFree alone, so the last pair handed out
  // is the one at HEAP_CELLS - 6 and the heap holds at most (HEAP_CELLS - 6) / 2 pairs.
  int allocate(int size);
  Cell cons(Cell e, Cell list);
};

}  // namespace pelkc
