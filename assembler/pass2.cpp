// Pass 2: the object code, from the stored records and the final symbol values.
#include <cstdio>
#include <utility>

#include "assembler/assembler.h"

namespace kivasm {

// A symbol that no data line and no label defined would encode as UNDEF: the first one ends the
// run before any object code is printed.
void Assembler::checkUndefined() {
  for (int i = 0; i < tp_; i++) {
    const Asm& r = code_[i];
    for (auto [t, v] : {std::pair{r.t1, r.v1}, std::pair{r.t2, r.v2}, std::pair{r.t3, r.v3}}) {
      if (t == SYM && syms_.getvalue(v) == UNDEF) {
        std::fprintf(out_, "line %d error : undefined symbol symbol %s\n", r.line,
                     syms_.entry(v).name);
        throw Stop{};
      }
    }
  }
}

void Assembler::pass2() {
  objcode_.print("a %d\n", start_);
  for (int i = 0; i < tp_; i++) gencode(i);
  objcode_.print("e\n");
}

void Assembler::gencode(int i) {
  const Asm& r = code_[i];
  int32_t a1, a2, a3;
  readarg(i, a1, a2, a3);
  switch (r.op) {
    case LD:
      if (r.amode == ABS) objcode_.print("L 0 %d %d\n", a1, a2);
      if (r.amode == DISP) objcode_.print("D 1 %d %d %d\n", a1, a3, a2);
      if (r.amode == INX) objcode_.print("X 31 %d %d %d 9\n", a1, a2, a3);
      if (r.amode == IMM) objcode_.print("L 2 %d %d\n", a1, a2);
      break;
    case ST:  // pass 1 refuses a store to an immediate
      if (r.amode == ABS) objcode_.print("L 3 %d %d\n", a1, a2);
      if (r.amode == DISP) objcode_.print("D 4 %d %d %d\n", a1, a3, a2);
      if (r.amode == INX) objcode_.print("X 31 %d %d %d 10\n", a1, a2, a3);
      break;
    case JMP:
      objcode_.print("L 5 %d %d\n", a1, a2);
      break;
    case JAL:
      objcode_.print("L 6 %d %d\n", a1, a2);
      break;
    case JR:
      objcode_.print("X 31 %d 0 0 11\n", a1);
      break;
    case ADD:
    case SUB:
    case MUL:
    case DIV:
    case AND:
    case OR:
    case XOR:
      if (r.amode == RR) objcode_.print("X 31 %d %d %d %d\n", a1, a2, a3, r.op - 5);
      if (r.amode == RI) objcode_.print("D %d %d %d %d\n", r.op + 2, a1, a2, a3);
      break;
    case SHL:
    case SHR:
      objcode_.print("X 31 %d %d 0 %d\n", a1, a2, r.op - 5);
      break;
    case TRAP:
      objcode_.print("X 31 %d %d 0 12\n", a1, a2);
      break;
  }
}

void Assembler::readarg(int k, int32_t& a1, int32_t& a2, int32_t& a3) const {
  const Asm& r = code_[k];
  a1 = rdval(r.v1, r.t1);
  a2 = rdval(r.v2, r.t2);
  a3 = rdval(r.v3, r.t3);
}

int32_t Assembler::rdval(int32_t v, int32_t t) const {
  if (t == NUM) return v;
  if (t == SYM) return syms_.getvalue(v);
  return 0;
}

}  // namespace kivasm
