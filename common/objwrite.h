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

// The same file in its parts, for a writer that holds its symbols in a table of its own and writes
// each record straight from it: the header and the pairs, then the number of symbols, then each
// symbol's record. The caller flushes.
void writeObjectPairs(Out& out, int start, const Cell* cells, int heapEnd);
void writeSymbolCount(Out& out, int count);
void writeObjectSymbol(Out& out, const char* name, SymbolType type, int value, int arity,
                       int variables);

}  // namespace pelk
