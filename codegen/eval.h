// Expression translation: eval3 prints the code of one expression of a function's list, operands
// before the instruction that consumes them, and returns the register that holds its value (0 for
// a statement). Function lists and calls go through the same dispatch.
#pragma once

#include "codegen/emit.h"
#include "common/objread.h"

namespace pelkgen {

// Expressions nest at most this deep below their function list: eval3 recurses once per level.
constexpr int EVALDEPTH = 10000;

class Translator {
 public:
  Translator(const pelk::ObjectFile& obj, Emitter& em) : obj_(obj), em_(em) {}

  int eval3(pelk::Cell e);

 private:
  int genbop(const char* op, pelk::Cell e1, pelk::Cell e2);
  int genlop(const char* op, pelk::Cell e1, pelk::Cell e2);
  int genif(pelk::Cell cond, pelk::Cell then, pelk::Cell other);
  int genwhile(pelk::Cell cond, pelk::Cell body);
  int gendo(pelk::Cell list);
  int genmem(pelk::Opcode op, int arg, pelk::Cell e1, pelk::Cell e2);
  int gensys(int arg, pelk::Cell e1);

  int genfun(pelk::Cell ads, int arg, pelk::Cell body);
  int gencall(int arg, pelk::Cell args);
  void preamble(int fun, int arity, int lv);
  void postamble(int lv);

  const pelk::ObjectFile& obj_;
  Emitter& em_;
  int depth_ = 0;  // eval3 calls under way
};

}  // namespace pelkgen
