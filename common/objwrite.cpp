#include "common/objwrite.h"

namespace pelk {

bool writeObj(std::FILE* fo, int start, const Cell* cells, int heapFree,
              std::span<const ObjSymbol> symbols) {
  std::fprintf(fo, "%d %d\n", start, heapFree);
  for (int i = 2; i < heapFree; i += 2) {
    const Cell h = cells[i];
    std::fprintf(fo, "%d %d %d %d %d\n", i, isAtom(h) ? 1 : 0, atomOp(h), atomValue(h),
                 cells[i + 1]);
  }
  std::fprintf(fo, "%d\n", static_cast<int>(symbols.size()));
  for (const ObjSymbol& s : symbols)
    std::fprintf(fo, "%s %d %d %d %d\n", s.name, s.type, s.val, s.arity, s.lv);
  return std::ferror(fo) == 0;
}

}  // namespace pelk
