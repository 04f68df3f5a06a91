// Registers, labels and the instruction emitters: the lowest layer of the code generator.
//
// While one function is translated, Rrec records which registers hold live values: r1 to r(lvar)
// hold the function's locals for the whole function, the others taken by newR hold intermediate
// values until delR gives them back. Label numbers run on through the whole output.
#pragma once

#include <array>

#include "common/data.h"
#include "common/out.h"

namespace pelkgen {

constexpr int NREGS = 32;
constexpr int MAXTEMP = 28;  // newR hands out r1 to r28 at most
constexpr int RETA = 29;     // return address
constexpr int SP = 30;       // stack pointer
constexpr int RETV = 31;     // return value

class Emitter {
 public:
  // Starts a pass over the whole output: no label handed out yet, lines go to out.
  void reset(pelk::Out out);
  pelk::Out& out() { return out_; }

  void clearR();
  void getR(int n);
  int newR();
  void delR(int r1);
  static int isconst(pelk::Cell e1, int* r1);

  int newlabel();
  int genlabel(int n);

  void genrri(const char* op, int r1, int r2, int im);
  void genrrr(const char* op, int r1, int r2, int r3);
  void genri(const char* op, int r1, int im);
  void gendrr(const char* op, const char* sgn, int disp, int r1, int r2);
  void genrdr(const char* op, int r1, const char* sgn, int disp, int r2);
  void genjmp(const char* op, int ads);
  void genpass(int r1, int ads, int r2);

  int lvar = 0;  // locals of the function being translated, in r1 to r(lvar)
  int fun = 0;   // its function number, for messages

 private:
  std::array<int, NREGS> Rrec{};
  int Lnum = 0;
  pelk::Out out_;
};

}  // namespace pelkgen
