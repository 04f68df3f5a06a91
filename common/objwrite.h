// The object-file writer (the format is in common/objfile.h).
#pragma once

#include <cstdio>
#include <span>

#include "common/objfile.h"
#include "common/out.h"

namespace pelk {

// Writes the whole object file through `out`: the header with `start` and `heapEnd`, the pairs of
// cells[2] to cells[heapEnd - 1] and the symbols in the order given, and flushes it. Returns 0, or
// the error number of the first write that failed; the caller still closes the stream (and must
// check that close as well).
int writeObjectFile(Out& out, int start, const Cell* cells, int heapEnd,
                    std::span<const ObjectSymbol> symbols);

}  // namespace pelk
