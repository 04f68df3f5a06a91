#include "common/objwrite.h"

#include "common/out.h"

namespace pelk {

// Each record is its fields with one blank between them, as common/objfile.h describes them.
int writeObjectFile(Out& out, int start, const Cell* cells, int heapEnd,
                    std::span<const ObjectSymbol> symbols) {
  out.append(start, " ", heapEnd, "\n");
  for (int i = 2; i < heapEnd; i += 2) {
    const Cell head = cells[i];
    out.append(i, isAtom(head) ? " 1 " : " 0 ", atomOp(head), " ", atomValue(head), " ",
               cells[i + 1], "\n");
  }
  out.append(static_cast<int>(symbols.size()), "\n");
  for (const ObjectSymbol& s : symbols)
    out.append(s.name.data(), " ", number(s.type), " ", s.value, " ", s.arity, " ", s.variables,
               "\n");
  out.flush();
  return out.error();
}

}  // namespace pelk
