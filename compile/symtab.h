// The symbol table: every name of the program, keywords included, in one flat array searched from
// the start. An entry's index is the name's identity for the whole run; its type says what the name
// means at the moment and changes as declarations are met.
#pragma once

#include <array>

#include "common/data.h"
#include "compile/reader.h"

namespace pelkc {

constexpr int MAXNAMES = pelk::FRONT_END_NAMES;
constexpr int NKEYWORDS = pelk::KEYWORD_COUNT;   // the keywords hold the entries 0 to NKEYWORDS - 1

struct symrec {
  char name[NAMELEN];   // zero-padded to the full width, so names compare as whole fields
  pelk::SymbolType type;
  int val;              // local number, function list, opcode, keyword value or global number
  int arity;            // functions: the number of parameters
  int lv;               // functions: the number of parameters and locals
};

struct SymbolTable {
  std::array<symrec, MAXNAMES> symtab{};
  int numNames = 0;
  int numLocal = 0;   // parameters and locals declared so far in the function being parsed
  int DP = 1;         // the number the next global variable receives

  // Enters the keywords, in table order, into the empty table.
  void initNames();
  // The index of the entry of `name`, entering it as tyUD when it is new. `name` has at most
  // NAMELEN - 1 characters.
  int install(const char* name);
  // Declares `name` as the next parameter or local of the current function, whatever it was.
  void installLocal(const char* name);
};

}  // namespace pelkc
