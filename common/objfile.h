// The object file, a.obj, that carries a translated program from the front end to the code
// generator. This is its one description: the writer (objwrite), the reader (objread), their tests
// and the guide use the field names below.
//
// Plain text, one record per line, decimal numbers and names separated by one blank:
//
//   start heapEnd                     the header
//   index atom opcode value tail      a pair line for each pair, index = 2, 4, ... heapEnd - 2
//   count                             the number of symbol records that follow
//   name type value arity variables   `count` symbol records
//
// Header. start: the value of the symbol "main" (for a function, the cell index of its list; 0
// when the program has no main); the code generator translates the function lists from cell 2 up
// to it. heapEnd: the first cell index not in use; the pair lines describe the cells below it.
//
// Pair line. index: the pair's cell index. atom, opcode, value: its head word split up, as 1, the
// atom's opcode and its 24-bit value for an atom, and as 0, 0 and the word itself (NIL or a pair
// index) for anything else. tail: the tail word, whole.
//
// Symbol record, one for each function and global variable, in the order of the front end's symbol
// table: its name (no blanks); its type (3, SymbolType::Function, or 8, SymbolType::Global); its
// value (a function's list index, a global's number from 1); its arity (a function's parameters, 0
// for a global); and its variables (a function's parameters plus locals, 0 for a global).
#pragma once

#include <array>

#include "common/contract.h"
#include "common/data.h"

namespace pelk {

// One symbol record.
struct ObjectSymbol {
  std::array<char, OBJECT_NAME_LENGTH + 1> name;  // zero-terminated
  SymbolType type;  // Function or Global
  int value;
  int arity;
  int variables;  // parameters plus locals
};

// Every file the front end can write: its symbol table less the keywords.
constexpr int OBJECT_MAX_SYMBOLS = FRONT_END_NAMES - KEYWORD_COUNT;

}  // namespace pelk
