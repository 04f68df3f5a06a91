#include "common/objwrite.h"

#include "common/out.h"

namespace pelk {

bool writeObj(std::FILE* fo, int start, const Cell* cells, int heapFree,
              std::span<const ObjSymbol> symbols) {
  Out out(fo);
  out.print("%d %d\n", start, heapFree);
  for (int i = 2; i < heapFree; i += 2) {
    const Cell h = cells[i];
    out.print("%d %d %d %d %d\n", i, isAtom(h) ? 1 : 0, atomOp(h), atomValue(h), cells[i + 1]);
  }
  out.print("%d\n", static_cast<int>(symbols.size()));
  for (const ObjSymbol& s : symbols)
    out.print("%s %d %d %d %d\n", s.name, s.type, s.val, s.arity, s.lv);
  return std::ferror(fo) == 0;
}

}  // namespace pelk
