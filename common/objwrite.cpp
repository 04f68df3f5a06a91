#include "common/objwrite.h"

#include "common/out.h"

namespace pelk {

int writeObjectFile(Out& out, int start, const Cell* cells, int end,
                     std::span<const ObjectSymbol> symbols) {
  out.print(OBJECT_HEADER_FORMAT, start, end);
  for (int i = 2; i < end; i += 2) {
    const Cell h = cells[i];
    out.print(OBJECT_PAIR_FORMAT, i, isAtom(h) ? 1 : 0, atomOp(h), atomValue(h), cells[i + 1]);
  }
  out.print(OBJECT_COUNT_FORMAT, static_cast<int>(symbols.size()));
  for (const ObjectSymbol& s : symbols)
    out.print(OBJECT_SYMBOL_FORMAT, s.name.data(), number(s.type), s.val, s.arity, s.lv);
  out.flush();
  return out.error();
}

}  // namespace pelk
