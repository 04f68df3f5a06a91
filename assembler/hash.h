// The assembler's symbol table: every mnemonic, register, condition, trap, data name, label and
// operand name, each in an entry of its own, found through one hash index. Operands refer to a
// name by its entry; its value is read only when the code is encoded, once every label is known.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/contract.h"

namespace kivasm {

// Number of slots in the table (a prime): the order in which messages look through the names.
constexpr int SYMBOL_TABLE_SIZE = 7919;
// The longest name the assembler takes; an entry's name field holds it and its NUL.
constexpr int NAME_LENGTH = pelk::ASSEMBLER_NAME_LENGTH;
constexpr int NAME_FIELD = NAME_LENGTH + 1;
// At most this many stores, so more than half of the slots stay empty and every probe ends.
constexpr int MAX_SYMBOL_STORES = SYMBOL_TABLE_SIZE / 2;
static_assert(2 * MAX_SYMBOL_STORES < SYMBOL_TABLE_SIZE);
// The value of a name that is used but not (yet) defined. Whether a name is defined is kept apart
// from its value: a data name or label may have this value too.
constexpr int32_t UNDEFINED = INT32_MIN;

class SymbolTable {
 public:
  // What a store throws when the table is full: the name it was asked to store.
  struct Full {
    const char* name;
  };

  SymbolTable();

  // The home slot: the sum of the name's bytes (taken as 0 to 255) modulo SYMBOL_TABLE_SIZE.
  static int homeSlot(const char* name);

  // Each name is a NUL-terminated text; where the caller knows its length, it may pass it too. A
  // name is kept to its first NAME_LENGTH bytes. An entry is a positive number.

  // Stores a new entry, defined with the value, even when the name is already present, and
  // returns it. The store after MAX_SYMBOL_STORES throws Full.
  int store(const char* name, int32_t value) { return store(name, std::strlen(name), value); }
  int store(const char* name, std::size_t length, int32_t value);
  // The first entry stored under the name, or -1 (for a name longer than any kept too).
  int find(const char* name) const { return find(name, std::strlen(name)); }
  int find(const char* name, std::size_t length) const;
  // The value of the first entry stored under the name, or -1.
  int32_t valueOf(const char* name) const;

  // The first entry of the name, stored as used but not defined (its value UNDEFINED) when
  // absent; stored says whether it was. The name is looked up once for both.
  int install(const char* name, std::size_t length, bool& stored);
  // Gives the name (stored if absent) a new value, and makes it defined; returns its entry.
  int define(const char* name, int32_t value) { return define(name, std::strlen(name), value); }
  int define(const char* name, std::size_t length, int32_t value);

  int32_t value(int entry) const { return static_cast<int32_t>(words_[entry] & VALUE_BITS); }
  // Whether a data line, a label or the predefined names gave the entry its value.
  bool isDefined(int entry) const { return (words_[entry] & DEFINED) != 0; }
  const char* name(int entry) const { return reinterpret_cast<const char*>(&words_[entry + 1]); }
  // Stores made so far.
  int stores() const { return stores_; }

  // The entries in the order they were stored: the first, and the one after each; 0 after the
  // last.
  int firstEntry() const { return entriesEnd_ > 1 ? 1 : 0; }
  int nextEntry(int entry) const {
    const int next = entry + 1 + keyWords(words_[entry]);
    return next < entriesEnd_ ? next : 0;
  }
  // The slot of each entry: the first slot at or after its name's home slot, cyclically, that no
  // entry stored before it took. Found by going through the entries in store order, so it costs
  // a walk over them all: for messages, and for whoever checks that order. visit(entry, slot) is
  // called for each entry, in store order.
  template <class Visit>
  void visitSlots(Visit visit) const {
    SlotMap taken;
    for (int e = firstEntry(); e != 0; e = nextEntry(e)) visit(e, taken.take(homeOf(e)));
  }
  int slot(int entry) const;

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
  int homeOf(int entry) const;

  // An entry is one word, then its key's words: the value in the low 32 bits, then whether it is
  // defined, then its count of key words less one. A lookup reads the word and the key side by
  // side, most often in one cache line.
  static constexpr uint64_t VALUE_BITS = 0xFFFFFFFFull;
  static constexpr uint64_t DEFINED = uint64_t{1} << 32;
  static constexpr int KEY_WORDS_SHIFT = 33;
  static int keyWords(uint64_t head) { return static_cast<int>(head >> KEY_WORDS_SHIFT) + 1; }
  static uint64_t headOf(int32_t value, bool defined, int keyWords) {
    return (static_cast<uint64_t>(value) & VALUE_BITS) | (defined ? DEFINED : 0) |
           static_cast<uint64_t>(keyWords - 1) << KEY_WORDS_SHIFT;
  }
  bool holds(int entry, const Key& key) const;
  int findIndex(const Key& key) const;  // index position holding the key, or of the empty one
  int append(const char* name, const Key& key, uint64_t head);
  [[noreturn]] static void full(const char* name);

  // One bit a slot, whether an entry took it; and one bit a word of those, whether all of its
  // slots are taken. The bits past the last slot and the last word are set, so that the search
  // for a free slot passes over them.
  class SlotMap {
   public:
    SlotMap();
    int take(int home);  // the first free slot at or after home, cyclically, now taken

   private:
    int freeWordFrom(int word) const;
    static constexpr int WORDS = (SYMBOL_TABLE_SIZE + 63) / 64;
    std::array<uint64_t, WORDS> taken_{};
    std::array<uint64_t, (WORDS + 63) / 64> fullWords_{};
    void setTaken(int slot);
  };

  // The index: names to their first entry, an open-addressed table with linear probing, more
  // than half empty. 0: no entry.
  static constexpr int INDEX_BITS = 13;
  static constexpr int INDEX_SIZE = 1 << INDEX_BITS;
  static_assert(INDEX_SIZE > 2 * MAX_SYMBOL_STORES);
  // Word 0 is no entry, and reads as the value 0 (value(0) is 0). The last entry's key is copied
  // whole, within the array.
  static constexpr int ENTRY_WORDS = MAX_SYMBOL_STORES * (1 + KEY_WORDS) + 1;
  static_assert(ENTRY_WORDS <= INT16_MAX && KEY_WORDS <= 4);
  int stores_ = 0;
  int entriesEnd_ = 1;  // words of entries written
  std::array<int16_t, INDEX_SIZE> index_{};
  // Not cleared: a run touches the memory of as many entries as it stores.
  std::array<uint64_t, ENTRY_WORDS> words_;
};

}  // namespace kivasm
