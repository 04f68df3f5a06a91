#include "compile/symtab.h"

#include <cstdint>
#include <cstring>

#include "compile/error.h"

namespace pelkc {

namespace {

// Both fields are NAMELEN bytes, zero-padded: the first eight bytes settle nearly every mismatch.
bool sameName(const char* a, const char* b) {
  std::uint64_t a0, b0;
  std::memcpy(&a0, a, sizeof a0);
  std::memcpy(&b0, b, sizeof b0);
  return a0 == b0 && std::memcmp(a + sizeof a0, b + sizeof b0, NAMELEN - sizeof a0) == 0;
}

}  // namespace

void SymbolTable::initNames() {
  for (const pelk::Keyword& k : pelk::KEYWORDS) {
    symrec& s = symtab[install(k.name)];
    s.type = k.type;
    s.val = k.value;
  }
}

int SymbolTable::install(const char* name) {
  char key[NAMELEN] = {};
  for (int n = 0; n < NAMELEN - 1 && name[n] != '\0'; ++n) key[n] = name[n];
  for (int i = 0; i < numNames; ++i) {
    if (sameName(symtab[i].name, key)) return i;
  }
  if (numNames >= MAXNAMES) error("symtab overflow");
  symrec& s = symtab[numNames];
  std::memcpy(s.name, key, NAMELEN);
  s.type = pelk::SymbolType::Undeclared;
  return numNames++;
}

void SymbolTable::installLocal(const char* name) {
  ++numLocal;
  symrec& s = symtab[install(name)];
  s.type = pelk::SymbolType::Local;
  s.val = numLocal;
}

}  // namespace pelkc
