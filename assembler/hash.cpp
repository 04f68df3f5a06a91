#include "assembler/hash.h"

#include <cstring>

namespace kivasm {

static_assert(NAME_FIELD % 8 == 0, "a key is whole words");

SymbolTable::SymbolTable() {
  entryOf_.fill(-1);
  index_.fill(-1);
  for (int i = 0; i < SYMBOL_TABLE_SIZE; i++) skip_[i] = static_cast<int16_t>(i);
}

int SymbolTable::homeSlot(const char* name) {
  uint32_t sum = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) sum += *p;
  return static_cast<int>(sum % SYMBOL_TABLE_SIZE);
}

bool SymbolTable::keyOf(const char* name, std::size_t length, Key& key) {
  key.words = {};
  std::memcpy(key.words.data(), name, length < NAME_LENGTH ? length : NAME_LENGTH);
  return length <= NAME_LENGTH;
}

uint32_t SymbolTable::indexHash(const Key& key) {
  uint64_t h = 0;
  for (uint64_t w : key.words) h = (h ^ w) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(h >> (64 - INDEX_BITS));
}

// The sum of the key's bytes, which is the sum of the name's: eight bytes at a time, each pair
// added into a 16-bit lane (no lane overflows: a key has 32 bytes of at most 255), the four lanes
// then added up by one multiplication into the top lane.
int SymbolTable::homeSlot(const Key& key) {
  constexpr uint64_t EVEN_BYTES = 0x00FF00FF00FF00FFull;
  static_assert(sizeof key.words * 255 <= UINT16_MAX);
  uint64_t lanes = 0;
  for (uint64_t w : key.words) lanes += (w & EVEN_BYTES) + ((w >> 8) & EVEN_BYTES);
  const uint32_t sum = static_cast<uint32_t>((lanes * 0x0001000100010001ull) >> 48);
  return static_cast<int>(sum % SYMBOL_TABLE_SIZE);
}

int SymbolTable::findIndex(const Key& key) const {
  int pos = static_cast<int>(indexHash(key));
  while (index_[pos] >= 0) {
    Key stored;
    std::memcpy(stored.words.data(), names_[index_[pos]].data(), sizeof stored.words);
    if (stored == key) break;
    pos = (pos + 1) & (INDEX_SIZE - 1);
  }
  return pos;
}

int SymbolTable::freeSlotFrom(int slot) const {
  int root = slot;
  while (skip_[root] != root) root = skip_[root];
  while (skip_[slot] != root) {
    int next = skip_[slot];
    skip_[slot] = static_cast<int16_t>(root);
    slot = next;
  }
  return root;
}

int SymbolTable::entryOf(int slot) {
  if (entryOf_[slot] < 0) {
    entryOf_[slot] = static_cast<int16_t>(entries_);
    slotOf_[entries_] = static_cast<int16_t>(slot);
    values_[entries_] = 0;
    defined_[entries_] = false;
    entries_++;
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

int SymbolTable::storeKey(const char* name, const Key& key, int home, int position, int32_t value,
                          bool defined) {
  if (++stores_ > MAX_SYMBOL_STORES) throw Full{name};
  const int slot = freeSlotFrom(home);
  const int e = entryOf(slot);
  values_[e] = value;
  defined_[e] = defined;
  std::memcpy(names_[e].data(), key.words.data(), sizeof key.words);
  skip_[slot] = static_cast<int16_t>((slot + 1) % SYMBOL_TABLE_SIZE);
  if (index_[position] < 0) index_[position] = static_cast<int16_t>(e);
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
  return e < 0 ? -1 : slotOf_[e];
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
  if (index_[position] >= 0) return slotOf_[index_[position]];
  stored = true;
  return storeKey(name, key, homeSlot(key), position, UNDEFINED, false);
}

void SymbolTable::define(const char* name, std::size_t length, int32_t value) {
  const int e = entryOf(install(name, length));
  values_[e] = value;
  defined_[e] = true;
}

}  // namespace kivasm
