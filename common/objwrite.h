// The object-file writer (the format is in common/objfile.h).
#pragma once

#include <cstdio>
#include <span>

#include "common/objfile.h"

namespace pelk {

// Writes the whole object file to fo: the header, the pairs of cells[2] to cells[heapFree - 1] and
// the symbols in the order given. Returns false when the stream reports a write error; the caller
// still closes fo (and must check that close as well).
bool writeObj(std::FILE* fo, int start, const Cell* cells, int heapFree,
              std::span<const ObjectSymbol> symbols);

}  // namespace pelk
