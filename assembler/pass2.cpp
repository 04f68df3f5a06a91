// Pass 2: the object code, from the stored records and the final symbol values.
#include <cstdio>
#include <utility>

#include "assembler/assembler.h"
#include "assembler/text.h"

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
  putRecord(out_, "a", {start_});
  for (int i = 0; i < tp_; i++) gencode(i);
  putRecord(out_, "e", {});
}

void Assembler::gencode(int i) {
  const Asm& r = code_[i];
  int32_t a1, a2, a3;
  readarg(i, a1, a2, a3);
  switch (r.op) {
    case LD:
      if (r.amode == ABS) putRecord(out_, "L 0", {a1, a2});
      if (r.amode == DISP) putRecord(out_, "D 1", {a1, a3, a2});
      if (r.amode == INX) putRecord(out_, "X 31", {a1, a2, a3, 9});
      if (r.amode == IMM) putRecord(out_, "L 2", {a1, a2});
      break;
    case ST:  // pass 1 refuses a store to an immediate
      if (r.amode == ABS) putRecord(out_, "L 3", {a1, a2});
      if (r.amode == DISP) putRecord(out_, "D 4", {a1, a3, a2});
      if (r.amode == INX) putRecord(out_, "X 31", {a1, a2, a3, 10});
      break;
    case JMP:
      putRecord(out_, "L 5", {a1, a2});
      break;
    case JAL:
      putRecord(out_, "L 6", {a1, a2});
      break;
    case JR:
      putRecord(out_, "X 31", {a1, 0, 0, 11});
      break;
    case ADD:
    case SUB:
    case MUL:
    case DIV:
    case AND:
    case OR:
    case XOR:
      if (r.amode == RR) putRecord(out_, "X 31", {a1, a2, a3, r.op - 5});
      if (r.amode == RI) putRecord(out_, "D", {r.op + 2, a1, a2, a3});
      break;
    case SHL:
    case SHR:
      putRecord(out_, "X 31", {a1, a2, 0, r.op - 5});
      break;
    case TRAP:
      putRecord(out_, "X 31", {a1, a2, 0, 12});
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
