#include "codegen/emit.h"

#include "codegen/error.h"

namespace pelkgen {

using pelk::Cell;

void Emitter::reset(pelk::Out out) {
  out_ = out;
  Lnum = 0;
  lvar = 0;
  fun = 0;
  clearR();
}

void Emitter::clearR() { Rrec.fill(0); }

void Emitter::getR(int n) {
  for (int r = 1; r <= n && r < NREGS; ++r) Rrec[static_cast<std::size_t>(r)] = 1;
}

int Emitter::newR() {
  for (int r = 1; r <= MAXTEMP; ++r) {
    int& used = Rrec[static_cast<std::size_t>(r)];
    if (!used) {
      used = 1;
      return r;
    }
  }
  error("function %d needs more registers than r1 to r%d", fun, MAXTEMP);
}

// A get value serves as a register number unchecked, so r1 may lie beyond the table.
void Emitter::delR(int r1) {
  if (r1 > lvar && r1 < NREGS) Rrec[static_cast<std::size_t>(r1)] = 0;
}

int Emitter::isconst(Cell e1, int* r1) {
  if (!pelk::isAtom(e1)) return 0;
  *r1 = pelk::atomValue(e1);
  return pelk::isAtomOf(e1, pelk::Opcode::Literal);
}

int Emitter::newlabel() { return ++Lnum; }

int Emitter::genlabel(int n) {
  if (n == 0) n = ++Lnum;
  out_.print(":L%d\n", n);
  return n;
}

void Emitter::genrri(const char* op, int r1, int r2, int im) {
  out_.print("%s r%d r%d #%d\n", op, r1, r2, im);
}

void Emitter::genrrr(const char* op, int r1, int r2, int r3) {
  out_.print("%s r%d r%d r%d\n", op, r1, r2, r3);
}

void Emitter::genri(const char* op, int r1, int im) { out_.print("%s r%d #%d\n", op, r1, im); }

void Emitter::gendrr(const char* op, const char* sgn, int disp, int r1, int r2) {
  out_.print("%s @%s%d r%d r%d\n", op, sgn, disp, r1, r2);
}

void Emitter::genrdr(const char* op, int r1, const char* sgn, int disp, int r2) {
  out_.print("%s r%d @%s%d r%d\n", op, r1, sgn, disp, r2);
}

void Emitter::genjmp(const char* op, int ads) { out_.print("%s L%d\n", op, ads); }

void Emitter::genpass(int r1, int ads, int r2) { out_.print("st F%d_%d r%d\n", ads, r2, r1); }

}  // namespace pelkgen
