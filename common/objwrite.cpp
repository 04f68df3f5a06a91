#include "common/objwrite.h"

#include "common/out.h"

namespace pelk {

int writeObjectFile(Out& out, int start, const Cell* cells, int heapEnd,
                    std::span<const ObjectSymbol> symbols) {
  out.print(OBJECT_HEADER_FORMAT, start, heapEnd);
  for (int i = 2; i < heapEnd; i += 2) {
    const Cell head = cells[i];
    out.print(OBJECT_PAIR_FORMAT, i, isAtom(head) ? 1 : 0, atomOp(head), atomValue(head),
              cells[i + 1]);
  }
  out.print(OBJECT_COUNT_FORMAT, static_cast<int>(symbols.size()));
  for (const ObjectSymbol& s : symbols)
    out.print(OBJECT_SYMBOL_FORMAT, s.name.data(), number(s.type), s.value, s.arity, s.variables);
  out.flush();
  return out.error();
}

}  // namespace pelk
