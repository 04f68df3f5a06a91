// The assembler's symbol table: every mnemonic, register, condition, trap, data name, label and
// operand name in one open-addressed hash table with linear probing. Operands refer to a name by
// its slot; its value is read only when the code is encoded, once every label is known.
#pragma once

#include <array>
#include <cstdint>

namespace kivasm {

// Number of entries in the table (a prime).
constexpr int TSIZE = 7919;
// Size of an entry's name field: names hold at most NAMELEN - 1 characters.
constexpr int NAMELEN = 32;
// At most this many stores, so more than half of the table stays empty and every probe ends.
constexpr int MAXSYM = TSIZE / 2;
// The value of a name that is used but not (yet) defined.
constexpr int32_t UNDEF = INT32_MIN;

// Operation numbers of the mnemonics.
enum : int32_t { LD, ST, JMP, JAL, JR, ADD, SUB, MUL, DIV, AND, OR, XOR, SHL, SHR, TRAP };

// Thrown by putsym when the table is full; the assembler reports it.
struct TableFull {};

class SymbolTable {
 public:
  struct Entry {
    char name[NAMELEN];  // NUL-terminated; an entry whose first byte is NUL is empty
    int32_t value;
  };

  SymbolTable();

  // The home slot: the sum of the name's bytes (taken as 0 to 255) modulo TSIZE.
  static int hash(const char* name);

  // Stores a new entry, even when the name is already present, and returns its slot.
  int putsym(const char* name, int32_t value);
  // The value of the first entry stored under the name, or -1.
  int32_t getsym(const char* name) const;
  // The slot of the first entry stored under the name, or -1.
  int searchsym(const char* name) const;
  void putvalue(int slot, int32_t value) { htable_[slot].value = value; }
  int32_t getvalue(int slot) const { return htable_[slot].value; }

  // The slot of the name, stored first with value UNDEF when absent.
  int installsym(const char* name);
  // Gives the name (stored if absent) a new value.
  void insertsym(const char* name, int32_t value);
  // Stores the predefined mnemonics, registers, conditions and traps.
  void initsymbol();

  const Entry& entry(int slot) const { return htable_[slot]; }
  int nsym() const { return nsym_; }

 private:
  // Side index: names to the slot of their first entry, so that a lookup costs the same however
  // the character sums of a program's names cluster. Its answers are those of the linear probe
  // from the home slot.
  static constexpr int ISIZE = 8192;  // a power of two above 2 * MAXSYM
  static uint32_t indexHash(const char* name);
  int findIndex(const char* name) const;  // index position holding the name, or of the empty one
  int freeSlotFrom(int slot) const;       // the first empty entry at or after slot, cyclically

  std::array<Entry, TSIZE> htable_;
  int nsym_ = 0;
  std::array<int16_t, ISIZE> index_;
  // For each slot, a slot at or before the first empty entry at or after it (path-compressed).
  mutable std::array<int16_t, TSIZE> skip_;
};

}  // namespace kivasm
