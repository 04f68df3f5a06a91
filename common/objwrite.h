// The object-file writer (the format is in common/objfile.h).
#pragma once

#include <cstdio>
#include <span>

#include "common/objfile.h"

namespace pelk {

// Writes the whole object file to fo: the header with `start` and `heapEnd`, the pairs of cells[2]
// to cells[heapEnd - 1] and the symbols in the order given. Returns 0, or the error number of the
// first write that failed (ENOMEM when there was no memory for the writer's buffer); the caller
// still closes fo (and must check that close as well).
int writeObjectFile(std::FILE* fo, int start, const Cell* cells, int heapEnd,
                    std::span<const ObjectSymbol> symbols);

}  // namespace pelk
