#include "compile/resolve.h"

namespace pelkc {

using namespace pelk;

void reName(Heap& heap, const SymbolTable& names, int a, int b) {
  // The count the function's xFUN atom holds: parameters and locals, modulo 256.
  const int lv = funLocals(atomValue(heap.heap[b]));
  for (int p = a; p < b; p += 2) {
    Cell& h = heap.heap[p];
    if (!isAtom(h)) continue;
    const int op = atomOp(h);
    const int v = atomValue(h);
    switch (static_cast<Opcode>(op)) {
      case Opcode::Call:
        h = makeAtom(Opcode::Call, names.symtab[v].val);
        break;
      case Opcode::GetLocal: case Opcode::SetLocal:
      case Opcode::LoadLocalIndexed: case Opcode::StoreLocalIndexed:
        h = makeAtom(static_cast<Opcode>(op), lv - v + 1);
        break;
      default:
        break;
    }
  }
}

void resolve(Heap& heap, const SymbolTable& names, std::span<const Definition> defs) {
  for (const Definition& d : defs) reName(heap, names, d.first, d.list);
}

}  // namespace pelkc
