// The symbol table: every name of the program, keywords included, in one flat array. An entry's
// index is the name's identity for the whole run; its type says what the name means at the moment
// and changes as declarations are met. An index beside the array finds a name's entry without a
// search from the start.
#pragma once

#include <array>
#include <cstdint>

#include "common/data.h"
#include "compile/reader.h"

namespace pelkc {

// A function's parameters and locals are those of its definition (Definitions).
struct Symbol {
  char name[NAME_FIELD];  // zero-padded to the full width, so names compare as whole fields
  pelk::SymbolType type;
  int value;              // local number, function list, opcode, keyword value or global number
  int definition;         // the definition it belongs to: a function's latest, a local's own;
                          // 0 for none
};

// Where a name was declared, for the warnings and notes, beside its entry: its latest declaration
// (line 0 for a keyword), and what its first declaration made it, and where.
struct Declaration {
  CompactSpot latest;
  CompactSpot first;
  pelk::SymbolType firstType;
};

class SymbolTable {
 public:
  static constexpr int CAPACITY = pelk::FRONT_END_NAMES;

  SymbolTable();

  // Enters the keywords, in table order, into the empty table: each one's row number in the
  // keyword table is its index.
  void enterKeywords();
  // The index of the entry of `name` (at most NAME_FIELD - 1 characters), entering it as
  // Undeclared when it is new; -1 when it is new and the table is full.
  int install(const char* name);
  // The same for a name zero-padded to NAME_FIELD bytes, as the reader's token is.
  int installField(const char* field);
  // The index of the entry of `name`, or -1 when it has none; enters nothing.
  int find(const char* name) const;

  Symbol& operator[](int i) { return entries_[static_cast<std::size_t>(i)]; }
  Declaration& declaration(int i) { return declarations_[static_cast<std::size_t>(i)]; }
  const Declaration& declaration(int i) const { return declarations_[static_cast<std::size_t>(i)]; }
  const Symbol& operator[](int i) const { return entries_[static_cast<std::size_t>(i)]; }
  // The entries in use: 0 to size() - 1.
  int size() const { return size_; }

 private:
  // Open addressing over twice as many slots as entries, so that a probe ends soon at an empty one.
  static constexpr int INDEX_BITS = 11;
  static constexpr int INDEX_SLOTS = 1 << INDEX_BITS;
  static_assert(INDEX_SLOTS >= 2 * CAPACITY && CAPACITY <= INT16_MAX);

  // The slot of `key`'s entry, or the empty slot where it would go.
  std::size_t slotOf(const char* key) const;

  int size_ = 0;
  // Each entry and its declaration are written when the entry is made, and only those in use are
  // read: a run touches no more of the table than its names fill.
  std::array<Symbol, CAPACITY> entries_;
  std::array<Declaration, CAPACITY> declarations_;
  std::array<std::int16_t, INDEX_SLOTS> index_;  // an entry's index, or -1 for an empty slot
};

}  // namespace pelkc
