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

// The sum of the bytes of whole words: eight bytes at a time, each pair added into a 16-bit lane
// (no lane overflows: a key has 32 bytes of at most 255), the four lanes then added up by one
// multiplication into the top lane.
int byteSum(const uint64_t* words, int count) {
  constexpr uint64_t EVEN_BYTES = 0x00FF00FF00FF00FFull;
  static_assert(NAME_FIELD * 255 <= UINT16_MAX);
  uint64_t lanes = 0;
  for (int i = 0; i < count; i++) lanes += (words[i] & EVEN_BYTES) + ((words[i] >> 8) & EVEN_BYTES);
  return static_cast<int>((lanes * 0x0001000100010001ull) >> 48);
}
}  // namespace

SymbolTable::SymbolTable() { words_[0] = 0; }

SymbolTable::SlotMap::SlotMap() {
  for (int slot = SYMBOL_TABLE_SIZE; slot < 64 * WORDS; slot++) setTaken(slot);
  for (int word = WORDS; word < 64 * static_cast<int>(fullWords_.size()); word++)
    fullWords_[wordOf(word)] |= bit(word);
}

void SymbolTable::SlotMap::setTaken(int slot) {
  uint64_t& word = taken_[wordOf(slot)];
  word |= bit(slot);
  if (word == ~uint64_t{0}) fullWords_[wordOf(wordOf(slot))] |= bit(wordOf(slot));
}

// A word of bits at a time, and past a run of whole taken words in one step: however long a run
// of taken slots a program's names crowd into, the search costs a few steps.
int SymbolTable::SlotMap::take(int home) {
  int slot;
  if (const uint64_t free = ~taken_[wordOf(home)] >> placeIn(home); free != 0) {
    slot = home + std::countr_zero(free);
  } else {
    const int word = freeWordFrom(wordOf(home) + 1);
    slot = 64 * word + std::countr_zero(~taken_[word]);
  }
  setTaken(slot);
  return slot;
}

int SymbolTable::SlotMap::freeWordFrom(int word) const {
  for (;;) {
    if (word >= WORDS) word = 0;
    const uint64_t open = ~fullWords_[wordOf(word)] >> placeIn(word);
    if (open != 0) return word + std::countr_zero(open);
    word = (wordOf(word) + 1) * 64;
  }
}

int SymbolTable::homeSlot(const char* name) {
  uint32_t sum = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) sum += *p;
  return static_cast<int>(sum % SYMBOL_TABLE_SIZE);
}

int SymbolTable::homeOf(int entry) const {
  return byteSum(&words_[entry + 1], keyWords(words_[entry])) % SYMBOL_TABLE_SIZE;
}

int SymbolTable::slot(int entry) const {
  int found = -1;
  visitSlots([&](int e, int s) {
    if (e == entry) found = s;
  });
  return found;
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

inline bool SymbolTable::holds(int entry, const Key& key) const {
  if (keyWords(words_[entry]) != key.count) return false;
  const uint64_t* words = &words_[entry + 1];
  for (int i = 0; i < key.count; i++)
    if (words[i] != key.words[i]) return false;
  return true;
}

inline int SymbolTable::findIndex(const Key& key) const {
  int pos = static_cast<int>(indexHash(key));
  for (int e; (e = index_[pos]) != 0 && !holds(e, key);) pos = (pos + 1) & (INDEX_SIZE - 1);
  return pos;
}

[[noreturn, gnu::cold, gnu::noinline]] void SymbolTable::full(const char* name) {
  throw Full{name};
}

// A new entry after the last; its key's count of words is in head. The key is copied whole, a
// copy of fixed size: the words past its count are the next entry's, and written over by it.
inline int SymbolTable::append(const char* name, const Key& key, uint64_t head) {
  if (++stores_ > MAX_SYMBOL_STORES) full(name);
  const int e = entriesEnd_;
  words_[e] = head;
  std::memcpy(&words_[e + 1], key.words.data(), sizeof key.words);
  entriesEnd_ = e + 1 + key.count;
  return e;
}

int SymbolTable::store(const char* name, std::size_t length, int32_t value) {
  Key key;
  keyOf(name, length, key);
  const int position = findIndex(key);
  const int e = append(name, key, headOf(value, true, key.count));
  if (index_[position] == 0) index_[position] = static_cast<int16_t>(e);
  return e;
}

int SymbolTable::find(const char* name, std::size_t length) const {
  Key key;
  if (!keyOf(name, length, key)) return -1;
  const int e = index_[findIndex(key)];
  return e == 0 ? -1 : e;
}

int32_t SymbolTable::valueOf(const char* name) const {
  const int e = find(name);
  return e < 0 ? -1 : value(e);
}

int SymbolTable::install(const char* name, std::size_t length, bool& stored) {
  Key key;
  stored = false;
  if (!keyOf(name, length, key)) {  // in no entry: its first bytes are stored as a new one
    stored = true;
    return append(name, key, headOf(UNDEFINED, false, key.count));
  }
  const int position = findIndex(key);
  if (const int e = index_[position]; e != 0) return e;
  stored = true;
  const int e = append(name, key, headOf(UNDEFINED, false, key.count));
  index_[position] = static_cast<int16_t>(e);
  return e;
}

int SymbolTable::define(const char* name, std::size_t length, int32_t value) {
  bool stored = false;
  const int e = install(name, length, stored);
  words_[e] = headOf(value, true, keyWords(words_[e]));
  return e;
}

}  // namespace kivasm
