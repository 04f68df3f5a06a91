#include "assembler/hash.h"

#include <cstring>

namespace kivasm {

static_assert(NAME_FIELD % 8 == 0, "a key is whole words");

namespace {
// The word of 64 that holds bit n, and the bit of n in it; n is not negative, which unsigned
// arithmetic lets the compiler know (a shift for each rather than a signed division).
int wordOf(int n) { return static_cast<int>(static_cast<unsigned>(n) / 64); }
int placeIn(int n) { return static_cast<int>(static_cast<unsigned>(n) % 64); }
uint64_t bit(int n) { return uint64_t{1} << placeIn(n); }

// n bytes copied in pieces of fixed size, the last of which may overlap the one before: each
// piece is one load and one store, where a copy of variable length is a loop over its bytes.
void copyBytes(char* to, const char* from, std::size_t n) {
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) std::memcpy(to + i, from + i, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {  // bytes 0, n / 2 and n - 1 are all of them
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}
}  // namespace

SymbolTable::SymbolTable() {
  for (int slot = SYMBOL_TABLE_SIZE; slot < 64 * NAMED_WORDS; slot++) setNamed(slot);
  for (int word = NAMED_WORDS; word < 64 * static_cast<int>(fullWords_.size()); word++)
    fullWords_[wordOf(word)] |= bit(word);
  values_[0] = 0;
  defined_[0] = false;
}

int SymbolTable::homeSlot(const char* name) {
  uint32_t sum = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) sum += *p;
  return static_cast<int>(sum % SYMBOL_TABLE_SIZE);
}

inline bool SymbolTable::keyOf(const char* name, std::size_t length, Key& key) {
  const std::size_t kept = length < NAME_LENGTH ? length : NAME_LENGTH;
  key.words = {};
  copyBytes(reinterpret_cast<char*>(key.words.data()), name, kept);
  key.count = static_cast<int>(kept / 8) + 1;  // the NUL included
  return length <= NAME_LENGTH;
}

// A name of up to seven bytes, the most frequent, fills one word: that word alone is hashed. A
// longer one hashes all KEY_WORDS words (those past its count are zero), in steps the compiler
// lays out one after another.
inline uint32_t SymbolTable::indexHash(const Key& key) {
  constexpr uint64_t MIX = 0x9E3779B97F4A7C15ull;
  uint64_t h = key.words[0] * MIX;
  if (key.count > 1)
    for (int i = 1; i < KEY_WORDS; i++) h = (h ^ key.words[i]) * MIX;
  return static_cast<uint32_t>(h >> (64 - INDEX_BITS));
}

// The sum of the key's bytes, which is the sum of the name's: eight bytes at a time, each pair
// added into a 16-bit lane (no lane overflows: a key has 32 bytes of at most 255), the four lanes
// then added up by one multiplication into the top lane. A key of one word adds only that one.
inline int SymbolTable::homeSlot(const Key& key) {
  constexpr uint64_t EVEN_BYTES = 0x00FF00FF00FF00FFull;
  static_assert(sizeof key.words * 255 <= UINT16_MAX);
  const auto pairs = [](uint64_t w) { return (w & EVEN_BYTES) + ((w >> 8) & EVEN_BYTES); };
  uint64_t lanes = pairs(key.words[0]);
  if (key.count > 1)
    for (int i = 1; i < KEY_WORDS; i++) lanes += pairs(key.words[i]);
  const uint32_t sum = static_cast<uint32_t>((lanes * 0x0001000100010001ull) >> 48);
  return static_cast<int>(sum % SYMBOL_TABLE_SIZE);
}

inline bool SymbolTable::holds(int entry, const Key& key) const {
  const NameSpan span = spans_[entry];
  if (span.lastWord + 1 != key.count) return false;
  const uint64_t* words = &names_[span.start];
  for (int i = 0; i < key.count; i++)
    if (words[i] != key.words[i]) return false;
  return true;
}

inline int SymbolTable::findIndex(const Key& key) const {
  int pos = static_cast<int>(indexHash(key));
  for (int e; (e = index_[pos]) != 0 && !holds(e, key);) pos = (pos + 1) & (INDEX_SIZE - 1);
  return pos;
}

void SymbolTable::setNamed(int slot) {
  uint64_t& word = named_[wordOf(slot)];
  word |= bit(slot);
  if (word == ~uint64_t{0}) fullWords_[wordOf(wordOf(slot))] |= bit(wordOf(slot));
}

// A word of bits at a time, and past a run of whole named words in one step: however long a run
// of named slots a program's names crowd into, the search costs a few steps.
inline int SymbolTable::freeSlotFrom(int slot) const {
  const uint64_t empty = ~named_[wordOf(slot)] >> placeIn(slot);
  if (empty != 0) return slot + std::countr_zero(empty);
  const int word = openWordFrom(wordOf(slot) + 1);
  return 64 * word + std::countr_zero(~named_[word]);
}

int SymbolTable::openWordFrom(int word) const {
  for (;;) {
    if (word >= NAMED_WORDS) word = 0;
    const uint64_t open = ~fullWords_[wordOf(word)] >> placeIn(word);
    if (open != 0) return word + std::countr_zero(open);
    word = (wordOf(word) + 1) * 64;
  }
}

inline int SymbolTable::entryOf(int slot) {
  if (entryOf_[slot] == 0) {
    const int e = ++entries_;
    entryOf_[slot] = static_cast<int16_t>(e);
    slotOf_[e] = static_cast<int16_t>(slot);
    values_[e] = 0;
    defined_[e] = false;
  }
  return entryOf_[slot];
}

int SymbolTable::store(const char* name, std::size_t length, int32_t value) {
  return storeEntry(name, length, value, true);
}

int SymbolTable::storeUndefined(const char* name, std::size_t length) {
  return storeEntry(name, length, UNDEFINED, false);
}

int SymbolTable::storeEntry(const char* name, std::size_t length, int32_t value, bool defined) {
  if (name[0] == '\0') {  // stored, it leaves its entry empty
    if (++stores_ > MAX_SYMBOL_STORES) throw Full{name};
    const int slot = freeSlotFrom(0);
    const int e = entryOf(slot);
    values_[e] = value;
    defined_[e] = defined;
    return slot;
  }
  Key key;
  const bool whole = keyOf(name, length, key);  // kept to its first NAME_LENGTH bytes
  const int home = whole ? homeSlot(key) : homeSlot(name);  // homed by all of its bytes
  return storeKey(name, key, home, findIndex(key), value, defined);
}

// The slot found is empty, so its entry, if it has one already, has no name yet.
inline int SymbolTable::storeKey(const char* name, const Key& key, int home, int position,
                                 int32_t value, bool defined) {
  if (++stores_ > MAX_SYMBOL_STORES) throw Full{name};
  const int slot = freeSlotFrom(home);
  const int e = entryOf(slot);
  values_[e] = value;
  defined_[e] = defined;
  spans_[e] = {static_cast<uint16_t>(namesEnd_), static_cast<uint16_t>(key.count - 1)};
  for (int i = 0; i < key.count; i++) names_[namesEnd_++] = key.words[i];
  setNamed(slot);
  if (index_[position] == 0) index_[position] = static_cast<int16_t>(e);
  return slot;
}

// The probe from the home slot compares names before it tests for an empty entry, so the empty
// name matches the first empty entry at or after its home slot 0; the index answers for the rest.
// A name longer than any kept is in no entry.
int SymbolTable::find(const char* name, std::size_t length) const {
  if (name[0] == '\0') return freeSlotFrom(0);
  Key key;
  if (!keyOf(name, length, key)) return -1;
  const int e = index_[findIndex(key)];
  return e == 0 ? -1 : slotOf_[e];
}

int32_t SymbolTable::valueOf(const char* name) const {
  int slot = find(name);
  return slot < 0 ? -1 : value(slot);
}

int SymbolTable::install(const char* name, std::size_t length, bool& stored) {
  stored = false;
  Key key;
  if (name[0] == '\0' || !keyOf(name, length, key)) {  // found as the probe finds them
    const int slot = find(name, length);
    if (slot >= 0) return slot;
    stored = true;
    return storeUndefined(name, length);
  }
  const int position = findIndex(key);
  if (const int e = index_[position]; e != 0) return slotOf_[e];
  stored = true;
  return storeKey(name, key, homeSlot(key), position, UNDEFINED, false);
}

void SymbolTable::define(const char* name, std::size_t length, int32_t value) {
  const int e = entryOf(install(name, length));
  values_[e] = value;
  defined_[e] = true;
}

}  // namespace kivasm
