// kivasm: reads Kiv assembly text, lists every line read in "a.lis", and prints the object code:
// a start record, one record per instruction, an end record.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "assembler/hash.h"
#include "assembler/reader.h"
#include "common/contract.h"

namespace kivasm {

// Most instructions a program may hold.
constexpr int MXMEM = 5000;

// Addressing modes of an instruction record.
enum : int32_t { ABS = 20, DISP, INX, IMM, RR, RI, SP };
// Operand kinds: a symbol's slot, or a number. Kind 0 marks an absent operand.
enum : int32_t { SYM = 40, NUM = 41 };

// One instruction as pass 1 reads it; a symbol operand holds the symbol's slot.
struct Asm {
  int32_t op, amode;
  int32_t t1, v1;
  int32_t t2, v2;
  int32_t t3, v3;
  int32_t line;  // the line holding the last operand
};

// Thrown once a run's message has been printed.
struct Stop {};

class Assembler {
 public:
  // Takes over the open listing file and closes it.
  Assembler(std::FILE* in, std::FILE* out, std::FILE* listing);
  Assembler(const Assembler&) = delete;
  Assembler& operator=(const Assembler&) = delete;
  ~Assembler();

  // The whole run after the listing is open; returns the exit status.
  int assemble();

 private:
  // pass1.cpp
  void pass1();
  void readcode(int32_t op);
  void readR(int32_t& v, int32_t& type);
  void readM(int32_t& mode, int32_t& v, int32_t& type, int32_t& rv, int32_t& rtype);
  void readRI(int32_t& mode, int32_t& v, int32_t& type);
  int32_t valueof(const char* s, int32_t& type);
  int32_t number(const char* s);
  void checkName(const char* name);
  const char* take();

  // pass2.cpp
  void checkUndefined();
  void pass2();
  void gencode(int i);
  void readarg(int k, int32_t& a1, int32_t& a2, int32_t& a3) const;
  int32_t rdval(int32_t v, int32_t t) const;

  void closeListing();
  [[noreturn]] void error(const char* s);

  std::FILE* out_;
  std::FILE* fl_;
  int32_t loc_ = 0;
  int32_t start_ = 0;
  Reader reader_;
  SymbolTable syms_;
  std::array<Asm, MXMEM> code_;  // records 0 to tp_ - 1, each written whole before it is read
  int tp_ = 0;
  std::array<char, MXBUF> w_{};        // the token taken last: reading on overwrites the line
  std::array<char, NAMELEN> dname_{};  // a data name while its value is read
};

// Creates the listing and assembles r.in; returns the exit status.
int run(const pelk::Run& r);

}  // namespace kivasm
