/*
 * Hands out cells by moving one free index upward and builds pairs on them; nothing is given back.
 */
#include "compile/heap.h"

#include "compile/error.h"

namespace pelkc {

int Heap::allocate(int size) {
  if (heapFree > pelk::HEAP_CELLS - 6) error("out of memory");
  int p = heapFree;
  heapFree += size;
  return p;
}

Cell Heap::cons(Cell e, Cell list) {
  int p = allocate(2);
  heap[p] = e;
  heap[p + 1] = list;
  return p;
}

}  // namespace pelkc
