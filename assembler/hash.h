// The assembler's symbol table: every mnemonic, register, condition, trap, data name, label and
// operand name in one open-addressed hash table with linear probing. Operands refer to a name by
// its slot; its value is read only when the code is encoded, once every label is known.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "common/contract.h"

namespace kivasm {

// Number of entries in the table (a prime).
constexpr int SYMBOL_TABLE_SIZE = 7919;
// The longest name the assembler takes; an entry's name field holds it and its NUL.
constexpr int NAME_LENGTH = pelk::ASSEMBLER_NAME_LENGTH;
constexpr int NAME_FIELD = NAME_LENGTH + 1;
// At most this many stores, so more than half of the table stays empty and every probe ends.
constexpr int MAX_SYMBOL_STORES = SYMBOL_TABLE_SIZE / 2;
static_assert(2 * MAX_SYMBOL_STORES < SYMBOL_TABLE_SIZE);
// The value of a name that is used but not (yet) defined. Whether a name is defined is kept apart
// from its value: a data name or label may have this value too.
constexpr int32_t UNDEFINED = INT32_MIN;

class SymbolTable {
 public:
  // What store() throws when the table is full: the name it was asked to store.
  struct Full {
    const char* name;
  };

  SymbolTable();

  // The home slot: the sum of the name's bytes (taken as 0 to 255) modulo SYMBOL_TABLE_SIZE.
  static int homeSlot(const char* name);

  // Each name is a NUL-terminated text; where the caller knows its length, it may pass it too.

  // Stores a new entry, defined with the value, even when the name is already present, and
  // returns its slot. The store after MAX_SYMBOL_STORES throws Full. A name is kept to its first
  // NAME_LENGTH bytes.
  int store(const char* name, int32_t value) { return store(name, std::strlen(name), value); }
  int store(const char* name, std::size_t length, int32_t value);
  // Stores a new entry for a name that is used but not defined: its value is UNDEFINED.
  int storeUndefined(const char* name) { return storeUndefined(name, std::strlen(name)); }
  int storeUndefined(const char* name, std::size_t length);
  // The value of the first entry stored under the name, or -1.
  int32_t valueOf(const char* name) const;
  // The slot of the first entry stored under the name, or -1. The empty name is found in the
  // first empty entry at or after slot 0 (whose value a label ":" sets).
  int find(const char* name) const { return find(name, std::strlen(name)); }
  int find(const char* name, std::size_t length) const;
  int32_t value(int slot) const {
    const int e = entryOf_[slot];
    return e < 0 ? 0 : values_[e];
  }

  // The slot of the name, stored first as undefined when absent; stored says whether it was.
  // The name is looked up once for both.
  int install(const char* name, std::size_t length, bool& stored);
  int install(const char* name, std::size_t length) {
    bool stored = false;
    return install(name, length, stored);
  }
  // Gives the name (stored if absent) a new value, and makes it defined.
  void define(const char* name, int32_t value) { define(name, std::strlen(name), value); }
  void define(const char* name, std::size_t length, int32_t value);
  // Whether a data line, a label or the predefined names gave the slot its value.
  bool isDefined(int slot) const {
    const int e = entryOf_[slot];
    return e >= 0 && defined_[e];
  }

  // Whether no name has been stored in the slot (the empty name leaves it empty).
  bool isEmpty(int slot) const { return skip_[slot] == slot; }
  // The name stored in a slot that is not empty.
  const char* name(int slot) const { return names_[entryOf_[slot]].data(); }
  // Stores made so far.
  int stores() const { return stores_; }

 private:
  // A name as an entry keeps it: its bytes zero-padded to the whole field, compared and hashed
  // eight bytes at a time.
  static constexpr int KEY_WORDS = (NAME_FIELD + 7) / 8;
  struct Key {
    std::array<uint64_t, KEY_WORDS> words;
    bool operator==(const Key&) const = default;
  };
  // The key of the name's first NAME_LENGTH bytes; false when the name is longer.
  static bool keyOf(const char* name, std::size_t length, Key& key);
  static uint32_t indexHash(const Key& key);
  static int homeSlot(const Key& key);  // that of a name kept whole

  // Side index: names to their first entry, so that a lookup costs the same however the
  // character sums of a program's names cluster. Its answers are those of the linear probe from
  // the home slot.
  static constexpr int INDEX_BITS = 13;
  static constexpr int INDEX_SIZE = 1 << INDEX_BITS;
  static_assert(INDEX_SIZE > 2 * MAX_SYMBOL_STORES);
  static_assert(SYMBOL_TABLE_SIZE <= INT16_MAX);  // slots fit an int16_t
  int findIndex(const Key& key) const;  // index position holding the key, or of the empty one
  int freeSlotFrom(int slot) const;     // the first empty entry at or after slot, cyclically
  int storeEntry(const char* name, std::size_t length, int32_t value, bool defined);
  // The store of a name that is not empty, its key made, its home slot and its index position
  // found.
  int storeKey(const char* name, const Key& key, int home, int position, int32_t value,
               bool defined);
  int entryOf(int slot);  // the slot's entry, made when it has none

  // The slots are the table the probe walks; what a slot holds lives in an entry of its own,
  // entries made in the order slots are first given a value. So a run touches the memory of as
  // many entries as it stores, however its names spread over the slots. Each store makes at most
  // one entry, and so does each slot that the empty name defines while it is empty.
  static constexpr int MAX_ENTRIES = 2 * MAX_SYMBOL_STORES + 1;
  static_assert(MAX_ENTRIES <= INT16_MAX);
  std::array<int16_t, SYMBOL_TABLE_SIZE> entryOf_;  // -1: none yet
  // For each slot, a slot at or before the first empty entry at or after it (path-compressed):
  // an empty slot is its own.
  mutable std::array<int16_t, SYMBOL_TABLE_SIZE> skip_;
  std::array<int16_t, INDEX_SIZE> index_;  // an entry, or -1
  int stores_ = 0;
  int entries_ = 0;
  // Entries below entries_ are written when made; the rest are not touched.
  std::array<std::array<char, NAME_FIELD>, MAX_ENTRIES> names_;  // zero-padded, as keys
  std::array<int32_t, MAX_ENTRIES> values_;
  std::array<int16_t, MAX_ENTRIES> slotOf_;
  std::array<bool, MAX_ENTRIES> defined_;
};

}  // namespace kivasm
