#include "compile/resolve.h"

namespace pelkc {

using namespace pelk;

void resolveRange(Heap& heap, const SymbolTable& names, int first, int list) {
  // The count the function's Function atom holds: parameters and locals, modulo 256.
  const int variables = funVariables(atomValue(heap.cells[static_cast<std::size_t>(list)]));
  for (int p = first; p < list; p += 2) {
    Cell& h = heap.cells[static_cast<std::size_t>(p)];
    if (!isAtom(h)) continue;
    const Opcode op = static_cast<Opcode>(atomOp(h));
    const int v = atomValue(h);
    switch (op) {
      case Opcode::Call:
        h = makeAtom(Opcode::Call, names[v].value);
        break;
      case Opcode::GetLocal: case Opcode::SetLocal:
      case Opcode::LoadLocalIndexed: case Opcode::StoreLocalIndexed:
        h = makeAtom(op, variables - v + 1);
        break;
      default:
        break;
    }
  }
}

void resolve(Heap& heap, const SymbolTable& names, std::span<const Definition> definitions) {
  for (const Definition& d : definitions) resolveRange(heap, names, d.first, d.list);
}

}  // namespace pelkc
