// Reference resolution, after parsing: each call atom gets the cell index of its callee's function
// list, and each function's parameters and locals are renumbered in reverse order of declaration
// (the first parameter becomes lv, the last local 1).
#pragma once

#include <span>

#include "compile/heap.h"
#include "compile/parser.h"
#include "compile/symtab.h"

namespace pelkc {

// Renames the atoms in the heads of the pairs from a up to, not including, the function list b.
void reName(Heap& heap, const SymbolTable& names, int a, int b);
// Renames every definition over its own pairs, in source order.
void resolve(Heap& heap, const SymbolTable& names, std::span<const Definition> defs);

}  // namespace pelkc
