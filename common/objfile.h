// The object file that carries a translated program from the front end to the code generator.
// Plain text, one record per line, decimal numbers and names separated by one blank:
//
//   <start> <heapFree>                        start: the val of "main" (0 when there is none);
//                                             heapFree: the first cell index not in use
//   <i> <atom flag> <opcode> <value> <tail>   one line per pair, i = 2, 4, ... heapFree - 2: the
//                                             head word split into its fields, the tail whole
//   <n>                                       the number of symbol records that follow
//   <name> <type> <val> <arity> <lv>          n records: the functions and global variables
#pragma once

#include <array>

#include "common/contract.h"
#include "common/data.h"

namespace pelk {

constexpr const char* OBJECT_HEADER_FORMAT = "%d %d\n";
constexpr const char* OBJECT_PAIR_FORMAT = "%d %d %d %d %d\n";
constexpr const char* OBJECT_COUNT_FORMAT = "%d\n";
constexpr const char* OBJECT_SYMBOL_FORMAT = "%s %d %d %d %d\n";

// One function or global variable, as the object file lists it.
struct ObjectSymbol {
  std::array<char, OBJECT_NAME_LENGTH + 1> name;  // zero-terminated
  SymbolType type;  // Function or Global
  int val;          // a function's list index, or a global's number
  int arity;        // a function's parameters; 0 for a global
  int lv;           // a function's parameters and locals; 0 for a global
};

// Every file the front end can write: its symbol table less the keywords.
constexpr int OBJECT_MAX_SYMBOLS = FRONT_END_NAMES - KEYWORD_COUNT;

}  // namespace pelk
