// Reference resolution, after parsing: each call atom gets the cell index of its callee's function
// list, and each function's parameters and locals are renumbered in reverse order of declaration
// (the first parameter becomes the count of parameters and locals, the last local 1).
#pragma once

#include <span>

#include "compile/heap.h"
#include "compile/definitions.h"
#include "compile/symtab.h"

namespace pelkc {

// Rewrites the atoms in the heads of the pairs from `first` up to, not including, the function
// list `list`.
void resolveRange(Heap& heap, const SymbolTable& names, int first, int list);
// Resolves every definition over its own pairs, in source order.
void resolve(Heap& heap, const SymbolTable& names, std::span<const Definition> definitions);

}  // namespace pelkc
