#include "compile/symtab.h"

#include <bit>
#include <cstring>

namespace pelkc {

namespace {

// A name as the table holds it: its characters, zero-padded to the whole field.
struct Key {
  char bytes[NAME_FIELD];
};

Key keyOf(const char* name) {
  Key key{};
  for (int n = 0; n < NAME_FIELD - 1 && name[n] != '\0'; ++n) key.bytes[n] = name[n];
  return key;
}

std::uint64_t word(const char* p) {
  std::uint64_t w = 0;
  std::memcpy(&w, p, sizeof w);
  return w;
}

static_assert(NAME_FIELD > 8 && NAME_FIELD <= 24);

// The first eight bytes settle nearly every mismatch.
bool sameName(const char* a, const char* b) {
  return word(a) == word(b) && std::memcmp(a + 8, b + 8, NAME_FIELD - 8) == 0;
}

// The three words are folded into one, each turned so that no two names that differ in one
// place only fold alike, and one multiplication spreads the fold into the top bits, the slot.
std::uint64_t hashOf(const char* key) {
  std::uint64_t last = 0;  // the bytes past 16, up to 8 of them (the assertion above)
  std::memcpy(&last, key + 16, NAME_FIELD - 16);
  return (word(key) ^ std::rotl(word(key + 8), 21) ^ std::rotl(last, 42)) * 0x9E3779B97F4A7C15ull;
}

}  // namespace

SymbolTable::SymbolTable() { index_.fill(-1); }

void SymbolTable::enterKeywords() {
  for (const pelk::Keyword& k : pelk::KEYWORDS) {
    Symbol& s = entries_[static_cast<std::size_t>(install(k.name))];
    s.type = k.type;
    s.value = k.value;
  }
}

// Inline: installField runs it for every name read.
inline std::size_t SymbolTable::slotOf(const char* key) const {
  std::size_t slot = static_cast<std::size_t>(hashOf(key) >> (64 - INDEX_BITS));
  for (; index_[slot] >= 0; slot = (slot + 1) % INDEX_SLOTS) {
    if (sameName(entries_[static_cast<std::size_t>(index_[slot])].name, key)) break;
  }
  return slot;
}

int SymbolTable::find(const char* name) const { return index_[slotOf(keyOf(name).bytes)]; }

int SymbolTable::install(const char* name) { return installField(keyOf(name).bytes); }

int SymbolTable::installField(const char* field) {
  const std::size_t slot = slotOf(field);
  if (index_[slot] >= 0) return index_[slot];
  if (size_ >= CAPACITY) return -1;
  Symbol& s = entries_[static_cast<std::size_t>(size_)];
  s = {};
  std::memcpy(s.name, field, NAME_FIELD);
  s.type = pelk::SymbolType::Undeclared;
  declarations_[static_cast<std::size_t>(size_)] = {Spot{}, Spot{}, pelk::SymbolType::Undeclared};
  index_[slot] = static_cast<std::int16_t>(size_);
  return size_++;
}

}  // namespace pelkc
