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
  EXPECT_EQ(heap->nextFree, 6);
}

TEST(Heap, The49997thPairIsTheLast) {
  auto heap = std::make_unique<Heap>();
  Cell last = NIL;
  for (int k = 1; k <= 49997; ++k) {
    ASSERT_TRUE(heap->hasRoom()) << k;
    last = heap->cons(NIL, last);
  }
  EXPECT_EQ(last, 99994);
  EXPECT_EQ(heap->nextFree, 99996);
  EXPECT_FALSE(heap->hasRoom());
}

}  // namespace
}  // namespace pelkc
