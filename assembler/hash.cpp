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
  if (++stores_ > MAX_SYMBOL_STORES) throw Full{name};
  const int slot = freeSlotFrom(homeSlot(name));
  const int e = entryOf(slot);
  values_[e] = value;
  defined_[e] = defined;
  if (name[0] != '\0') {
    Key key;
    keyOf(name, length, key);  // kept to its first NAME_LENGTH bytes
    std::memcpy(names_[e].data(), key.words.data(), sizeof key.words);
    skip_[slot] = static_cast<int16_t>((slot + 1) % SYMBOL_TABLE_SIZE);
    const int pos = findIndex(key);
    if (index_[pos] < 0) index_[pos] = static_cast<int16_t>(e);
  }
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

int SymbolTable::install(const char* name, std::size_t length) {
  int slot = find(name, length);
  return slot < 0 ? storeUndefined(name, length) : slot;
}

void SymbolTable::define(const char* name, std::size_t length, int32_t value) {
  const int e = entryOf(install(name, length));
  values_[e] = value;
  defined_[e] = true;
}

}  // namespace kivasm
