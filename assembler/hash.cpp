#include "assembler/hash.h"

#include <cstring>

namespace kivasm {

namespace {

struct symtype {
  char name[8];
  int32_t value;
};

// The predefined symbols, in the order they are stored; the record with the empty name ends it.
constexpr symtype initsym[] = {
    {"LD", LD},     {"ST", ST},       {"JMP", JMP},    {"JAL", JAL}, {"JR", JR},   {"ADD", ADD},
    {"SUB", SUB},   {"MUL", MUL},     {"DIV", DIV},    {"AND", AND}, {"OR", OR},   {"XOR", XOR},
    {"SHL", SHL},   {"SHR", SHR},     {"TRAP", TRAP},  {"MOV", OR},  {"R0", 0},    {"R1", 1},
    {"R2", 2},      {"R3", 3},        {"R4", 4},       {"R5", 5},    {"R6", 6},    {"R7", 7},
    {"R8", 8},      {"R9", 9},        {"R10", 10},     {"R11", 11},  {"R12", 12},  {"R13", 13},
    {"R14", 14},    {"R15", 15},      {"R16", 16},     {"R17", 17},  {"R18", 18},  {"R19", 19},
    {"R20", 20},    {"R21", 21},      {"R22", 22},     {"R23", 23},  {"R24", 24},  {"R25", 25},
    {"R26", 26},    {"R27", 27},      {"R28", 28},     {"R29", 29},  {"R30", 30},  {"R31", 31},
    {"ALWAYS", 0},  {"EQ", 1},        {"NEQ", 2},      {"LT", 3},    {"LE", 4},    {"GE", 5},
    {"GT", 6},      {"STOP", 0},      {"PRINT", 1},    {"PRINTC", 2}, {"NEW", 3},  {"", 0},
};
static_assert(sizeof initsym / sizeof initsym[0] == 60);

}  // namespace

SymbolTable::SymbolTable() : htable_{} {
  index_.fill(-1);
  for (int i = 0; i < TSIZE; i++) skip_[i] = static_cast<int16_t>(i);
}

int SymbolTable::hash(const char* name) {
  uint32_t sum = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) sum += *p;
  return static_cast<int>(sum % TSIZE);
}

uint32_t SymbolTable::indexHash(const char* name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) {
    h ^= *p;
    h *= 16777619u;
  }
  return h;
}

int SymbolTable::findIndex(const char* name) const {
  int pos = static_cast<int>(indexHash(name) & (ISIZE - 1));
  while (index_[pos] >= 0 && std::strcmp(htable_[index_[pos]].name, name) != 0)
    pos = (pos + 1) & (ISIZE - 1);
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

int SymbolTable::putsym(const char* name, int32_t value) {
  if (++nsym_ > MAXSYM) throw TableFull{};
  int slot = freeSlotFrom(hash(name));
  Entry& e = htable_[slot];
  std::strncpy(e.name, name, NAMELEN - 1);
  e.value = value;
  if (e.name[0] != '\0') {
    skip_[slot] = static_cast<int16_t>((slot + 1) % TSIZE);
    int pos = findIndex(e.name);
    if (index_[pos] < 0) index_[pos] = static_cast<int16_t>(slot);
  }
  return slot;
}

// The probe from the home slot compares names before it tests for an empty entry, so the empty
// name matches the first empty entry at or after its home slot 0.
int SymbolTable::searchsym(const char* name) const {
  if (name[0] == '\0') return freeSlotFrom(0);
  return index_[findIndex(name)];
}

int32_t SymbolTable::getsym(const char* name) const {
  int slot = searchsym(name);
  return slot < 0 ? -1 : htable_[slot].value;
}

int SymbolTable::installsym(const char* name) {
  int slot = searchsym(name);
  return slot < 0 ? putsym(name, UNDEF) : slot;
}

void SymbolTable::insertsym(const char* name, int32_t value) { putvalue(installsym(name), value); }

void SymbolTable::initsymbol() {
  for (const symtype* s = initsym; s->name[0] != '\0'; s++) putsym(s->name, s->value);
}

}  // namespace kivasm
