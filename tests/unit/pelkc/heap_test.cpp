#include <gtest/gtest.h>

#include <memory>

#include "compile/heap.h"

namespace pelkc {
namespace {

using pelk::NIL;

TEST(Heap, ListsAreBuiltFromTheLastElement) {
  auto heap = std::make_unique<Heap>();
  const Cell b = heap->cons(pelk::makeAtom(pelk::Opcode::Literal, 2), NIL);
  const Cell ab = heap->cons(pelk::makeAtom(pelk::Opcode::Literal, 1), b);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(ab, 4);
  EXPECT_EQ(heap->cells[5], 2);
  EXPECT_EQ(heap->heapEnd, 6);
}

// list() hands out the same pairs, with the same cells, as cons() from the last item to the first.
TEST(Heap, AListAtOnceIsTheListConsedFromItsEnd) {
  const Cell items[] = {pelk::makeAtom(pelk::Opcode::Literal, 1), 8, NIL};
  for (int count = 0; count <= 3; ++count) {
    auto byList = std::make_unique<Heap>(), byCons = std::make_unique<Heap>();
    Cell consed = 6;
    for (int k = count - 1; k >= 0; --k) consed = byCons->cons(items[k], consed);
    EXPECT_EQ(byList->list(items, count, 6), consed);
    EXPECT_EQ(byList->heapEnd, byCons->heapEnd);
    for (std::size_t c = 2; c < static_cast<std::size_t>(byCons->heapEnd); ++c)
      EXPECT_EQ(byList->cells[c], byCons->cells[c]);
  }
}

// hasRoom() admits exactly MAX_PAIRS pairs, the last of them at LAST_PAIR, and the cells of the
// last pair lie inside the heap.
TEST(Heap, HoldsItsPairsUpToTheLast) {
  auto heap = std::make_unique<Heap>();
  Cell last = NIL;
  int pairs = 0;
  for (; heap->hasRoom(); ++pairs) {
    EXPECT_TRUE(heap->hasRoom(Heap::MAX_PAIRS - pairs));
    EXPECT_FALSE(heap->hasRoom(Heap::MAX_PAIRS - pairs + 1));
    last = heap->cons(NIL, last);
  }
  EXPECT_EQ(pairs, Heap::MAX_PAIRS);
  EXPECT_EQ(last, Heap::LAST_PAIR);
  EXPECT_LE(last + 1, pelk::HEAP_CELLS - 1);
  EXPECT_EQ(heap->cells[static_cast<std::size_t>(last) + 1], last - 2);
}

}  // namespace
}  // namespace pelkc
