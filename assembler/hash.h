// The assembler's symbol table: every mnemonic, register, condition, trap, data name, label and
// operand name in one open-addressed hash table with linear probing. Operands refer to a name by
// its slot; its value is read only when the code is encoded, once every label is known.
#pragma once

#include <array>
#include <bit>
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
  int32_t value(int slot) const { return values_[entryOf_[slot]]; }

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
  bool isDefined(int slot) const { return defined_[entryOf_[slot]]; }

  // Whether no name has been stored in the slot (the empty name leaves it empty).
  bool isEmpty(int slot) const { return (named_[slot / 64] >> (slot % 64) & 1) == 0; }
  // The name stored in a slot that is not empty.
  const char* name(int slot) const {
    return reinterpret_cast<const char*>(&names_[spans_[entryOf_[slot]].start]);
  }
  // Stores made so far.
  int stores() const { return stores_; }

 private:
  // A name as an entry keeps it: its bytes and a NUL, zero-padded to whole words, as few as hold
  // them; compared and hashed eight bytes at a time.
  static constexpr int KEY_WORDS = (NAME_FIELD + 7) / 8;
  struct Key {
    std::array<uint64_t, KEY_WORDS> words;  // zero past count; hashed whole
    int count;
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
  bool holds(int entry, const Key& key) const;
  int freeSlotFrom(int slot) const;  // the first empty slot at or after slot, cyclically
  int openWordFrom(int word) const;  // the first word of named_ with an empty slot, cyclically
  void setNamed(int slot);
  int storeEntry(const char* name, std::size_t length, int32_t value, bool defined);
  // The store of a name that is not empty, its key made, its home slot and its index position
  // found.
  int storeKey(const char* name, const Key& key, int home, int position, int32_t value,
               bool defined);
  int entryOf(int slot);  // the slot's entry, made when it has none

  // The slots are the table the probe walks; what a slot holds lives in an entry of its own,
  // entries made in the order slots are first given a value, and their names one after another.
  // Each store makes at most one entry and writes one name; each slot that the empty name defines
  // while it is empty makes at most one entry too.
  static constexpr int MAX_ENTRIES = 2 * MAX_SYMBOL_STORES + 1;
  static_assert(MAX_ENTRIES <= INT16_MAX);
  static constexpr int NAME_WORDS = MAX_SYMBOL_STORES * KEY_WORDS;
  // Where an entry's name lies in names_: its first word, and its count of words less one.
  struct NameSpan {
    uint16_t start : 14;
    uint16_t lastWord : 2;
  };
  static_assert(NAME_WORDS <= 1 << 14 && KEY_WORDS <= 4);
  int stores_ = 0;
  int entries_ = 0;
  int namesEnd_ = 0;  // words of names written
  // 0 means none, and entries count from 1: entry 0 has no name, the value 0, and is not
  // defined, and answers for every slot that has no entry. The slots' arrays are written whole
  // once, at the start (a page read before it is written would fault twice); an entry's
  // arrays only as entries are made, so a run touches the memory of as many entries and names
  // as it stores.
  std::array<int16_t, SYMBOL_TABLE_SIZE> entryOf_{};
  // One bit a slot: whether a name is stored there; and one bit a word of those: whether all of
  // its slots are named. The bits past the last slot and the last word are set, so that the
  // search for an empty slot passes over them.
  static constexpr int NAMED_WORDS = (SYMBOL_TABLE_SIZE + 63) / 64;
  std::array<uint64_t, NAMED_WORDS> named_{};
  std::array<uint64_t, (NAMED_WORDS + 63) / 64> fullWords_{};
  std::array<int16_t, INDEX_SIZE> index_{};  // an entry
  std::array<int32_t, MAX_ENTRIES + 1> values_;
  std::array<int16_t, MAX_ENTRIES + 1> slotOf_;
  std::array<bool, MAX_ENTRIES + 1> defined_;
  std::array<NameSpan, MAX_ENTRIES + 1> spans_;
  std::array<uint64_t, NAME_WORDS> names_;
};

}  // namespace kivasm
