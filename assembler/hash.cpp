#include "assembler/hash.h"


namespace kivasm {

SymbolTable::SymbolTable() {
  index_.fill(-1);
  for (int i = 0; i < SYMBOL_TABLE_SIZE; i++) skip_[i] = static_cast<int16_t>(i);
}

int SymbolTable::homeSlot(const char* name) {
  uint32_t sum = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) sum += *p;
  return static_cast<int>(sum % SYMBOL_TABLE_SIZE);
}

namespace {

// strcmp(a, b) == 0 for the short names of a program, without the call.
bool sameName(const char* a, const char* b) {
  for (; *a == *b; a++, b++)
    if (*a == '\0') return true;
  return false;
}

}  // namespace

uint32_t SymbolTable::indexHash(const char* name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) {
    h ^= *p;
    h *= 16777619u;
  }
  return h;
}

int SymbolTable::findIndex(const char* name) const {
  int pos = static_cast<int>(indexHash(name) & (INDEX_SIZE - 1));
  while (index_[pos] >= 0 && !sameName(names_[index_[pos]].data(), name))
    pos = (pos + 1) & (INDEX_SIZE - 1);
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

int SymbolTable::store(const char* name, int32_t value) { return storeEntry(name, value, true); }

int SymbolTable::storeUndefined(const char* name) { return storeEntry(name, UNDEFINED, false); }

int SymbolTable::storeEntry(const char* name, int32_t value, bool defined) {
  if (++stores_ > MAX_SYMBOL_STORES) throw Full{name};
  const int slot = freeSlotFrom(homeSlot(name));
  values_[slot] = value;
  defined_[slot] = defined;
  if (name[0] != '\0') {
    char* kept = names_[slot].data();
    int n = 0;
    for (; n < NAME_LENGTH && name[n] != '\0'; n++) kept[n] = name[n];  // no call, no padding
    kept[n] = '\0';
    skip_[slot] = static_cast<int16_t>((slot + 1) % SYMBOL_TABLE_SIZE);
    const int pos = findIndex(kept);
    if (index_[pos] < 0) index_[pos] = static_cast<int16_t>(slot);
  }
  return slot;
}

// The probe from the home slot compares names before it tests for an empty entry, so the empty
// name matches the first empty entry at or after its home slot 0; the index answers for the rest.
int SymbolTable::find(const char* name) const {
  if (name[0] == '\0') return freeSlotFrom(0);
  return index_[findIndex(name)];
}

int32_t SymbolTable::valueOf(const char* name) const {
  int slot = find(name);
  return slot < 0 ? -1 : values_[slot];
}

int SymbolTable::install(const char* name) {
  int slot = find(name);
  return slot < 0 ? storeUndefined(name) : slot;
}

void SymbolTable::define(const char* name, int32_t value) {
  const int slot = install(name);
  values_[slot] = value;
  defined_[slot] = true;
}

}  // namespace kivasm
