// The object file that carries a translated program from the front end to the code generator.
// Plain text, one record per line, fields separated by one blank:
//
//   <start> <heapFree>                      start: the val of "main" (0 when there is none)
//   <i> <atom flag> <opcode> <value> <tail>  one line per pair, i = 2, 4, ... heapFree - 2
//   <n>                                      the number of symbol lines that follow
//   <name> <type> <val> <arity> <lv>         n lines: the functions and global variables
#pragma once

#include <cstdio>
#include <span>

#include "common/data.h"

namespace pelk {

// One function (tyFUN) or global variable (tyGVAR) as the object file lists it.
struct ObjSymbol {
  const char* name;
  int type;
  int val;
  int arity;
  int lv;
};

// Writes the whole object file to fo: the header, the pairs of cells[2] to cells[heapFree - 1] and
// the symbols in the order given. Returns false when the stream reports a write error; the caller
// still closes fo (and must check that close as well).
bool writeObj(std::FILE* fo, int start, const Cell* cells, int heapFree,
              std::span<const ObjSymbol> symbols);

}  // namespace pelk
