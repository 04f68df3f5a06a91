// Pass 1: data names, the start address, labels, and one record per instruction.
#include <cstring>

#include "assembler/assembler.h"

namespace kivasm {

void Assembler::pass1() {
  take();  // the data-section command
  for (const char* t = take(); !iscmd(t); t = take()) {
    checkName(t);
    std::memcpy(dname_.data(), t, std::strlen(t) + 1);
    int32_t value = number(take());
    syms_.putsym(dname_.data(), value);
  }
  loc_ = start_ = number(take());
  take();  // the code-section command
  for (const char* t = take(); !iscmd(t); t = take()) {
    if (t[0] == ':') {
      checkName(t + 1);
      syms_.insertsym(t + 1, loc_);
      continue;
    }
    checkName(t);
    int32_t op = syms_.getsym(t);
    if (op < 0) error("undefined op");
    readcode(op);
    if (loc_ == INT32_MAX) error("address out of range");
    loc_++;
  }
}

void Assembler::readcode(int32_t op) {
  Asm r{};
  if (op < 0 || op > TRAP) error("undefine op");
  if (tp_ == MXMEM) error("too many instructions");
  r.op = op;
  switch (op) {
    case LD:
      readR(r.v1, r.t1);
      readM(r.amode, r.v2, r.t2, r.v3, r.t3);
      break;
    case ST:
      readM(r.amode, r.v2, r.t2, r.v3, r.t3);
      if (r.amode == IMM) error("immediate store");
      readR(r.v1, r.t1);
      break;
    case JR:
      r.amode = SP;
      readR(r.v1, r.t1);
      break;
    case JMP:
    case JAL:
    case SHL:
    case SHR:
    case TRAP:
      r.amode = ABS;
      readR(r.v1, r.t1);
      readR(r.v2, r.t2);
      break;
    default:  // ADD to XOR
      readR(r.v1, r.t1);
      readR(r.v2, r.t2);
      readRI(r.amode, r.v3, r.t3);
      break;
  }
  r.line = reader_.lineno();
  code_[tp_++] = r;
}

void Assembler::readR(int32_t& v, int32_t& type) { v = valueof(take(), type); }

// A memory operand: "#" immediate, "@" displacement then base register, "+" first index register
// then second, or else an absolute address. rv and rtype get the register of the two-token forms.
void Assembler::readM(int32_t& mode, int32_t& v, int32_t& type, int32_t& rv, int32_t& rtype) {
  const char* t = take();
  switch (t[0]) {
    case '#':
      mode = IMM;
      v = valueof(t + 1, type);
      break;
    case '@':
      mode = DISP;
      v = valueof(t + 1, type);
      readR(rv, rtype);
      break;
    case '+':
      mode = INX;
      v = valueof(t + 1, type);
      readR(rv, rtype);
      break;
    default:
      mode = ABS;
      v = valueof(t, type);
      break;
  }
}

void Assembler::readRI(int32_t& mode, int32_t& v, int32_t& type) {
  const char* t = take();
  if (t[0] == '#') {
    mode = RI;
    v = valueof(t + 1, type);
  } else {
    mode = RR;
    v = valueof(t, type);
  }
}

int32_t Assembler::valueof(const char* s, int32_t& type) {
  type = NUM;
  if (isnumber(s)) return number(s);
  type = SYM;
  checkName(s);
  return syms_.installsym(s);
}

int32_t Assembler::number(const char* s) {
  int32_t v = 0;
  if (!decimal(s, v)) error("number out of range");
  return v;
}

void Assembler::checkName(const char* name) {
  if (std::strlen(name) >= NAMELEN) error("name too long");
}

// The next token, kept in w_; the end of the input is an error wherever pass 1 takes a token.
const char* Assembler::take() {
  const char* t = reader_.tok();
  if (!t) error(reader_.failed() ? "cannot read input" : "unexpected end of input");
  std::memcpy(w_.data(), t, reader_.toklen() + 1);
  return w_.data();
}

}  // namespace kivasm
