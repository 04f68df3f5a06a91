#include "codegen/emit.h"

namespace pelkgen {

void tooManyVariables(const pelk::ObjectFile& obj, int list, int variables) {
  generatorError("give it fewer parameters and locals, and keep other values in global variables",
                 "function %s has %d parameters and locals, more than the %d a routine's frame "
                 "holds", FunctionName(obj, list).text, variables, MAX_FRAME_VARIABLES);
}

void Allocator::startProgram() {
  lastLabel_ = 0;
  startFunction(0, 0);
}

void Allocator::startFunction(int function, int variables) {
  function_ = function;
  variables_ = variables;
  // r1 to r(variables); a frame holds at most MAX_FRAME_VARIABLES, which leaves the shift in range.
  registerInUse_ = ((std::uint32_t{1} << variables) - 1) << 1;
}

void Allocator::noFreeRegister() const {
  generatorError("keep part of the expression in a local with set, or nest it less deeply",
                 "function %s needs more registers than r1 to r%d hold at once",
                 FunctionName(obj_, function_).text, HIGHEST_TEMPORARY);
}

}  // namespace pelkgen
