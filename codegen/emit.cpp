#include "codegen/emit.h"

namespace pelkgen {

using pelk::Cell;

void Emitter::startProgram(std::FILE* file) {
  text_.setFile(file);
  lastLabel_ = 0;
  startFunction(0, 0);
}

void Emitter::startFunction(int function, int locals) {
  function_ = function;
  locals_ = locals;
  registerInUse_.fill(false);
  for (int r = 1; r <= locals && r < pelk::KIV_REGISTERS; ++r)
    registerInUse_[static_cast<std::size_t>(r)] = true;
}

int Emitter::takeRegister() {
  for (int r = 1; r <= HIGHEST_TEMPORARY; ++r) {
    bool& used = registerInUse_[static_cast<std::size_t>(r)];
    if (!used) {
      used = true;
      return r;
    }
  }
  pelk::generatorError(0, "function %d needs more registers than r1 to r%d", function_,
                       HIGHEST_TEMPORARY);
}

// A get value serves as a register number unchecked, so r may lie beyond the table.
void Emitter::releaseRegister(int r) {
  if (r > locals_ && r < pelk::KIV_REGISTERS) registerInUse_[static_cast<std::size_t>(r)] = false;
}

bool Emitter::isLiteral(Cell e, int& value) {
  if (!pelk::isAtomOf(e, pelk::Opcode::Literal)) return false;
  value = pelk::atomValue(e);
  return true;
}

int Emitter::placeNewLabel() {
  const int label = reserveLabel();
  placeLabel(label);
  return label;
}

}  // namespace pelkgen
