// The code generator's driver: loads an object file and prints the Kiv assembly program.
#pragma once

#include <vector>

#include "common/contract.h"

namespace pelkgen {

// One whole run: the object file from r.in, the program text to r.out or, with r.outputName, to
// that file (written whole, and only after a successful run). Every message goes through one
// Reporter to r.err (and r.collect): a fault of the object file at its place there, a fault of the
// translation or a failure of the run as "pelkgen: error: ...". Returns the exit status: 0, or 1
// after an error, and then nothing was printed to r.out.
int run(const pelk::Run& r);

// What each line of the program text came from, recorded only when a run is asked for it.
struct Trace {
  // For each line printed (counting from 0): the node pair of the innermost form or leaf whose
  // translation printed it. A form is named by its list's first pair, the one its opcode atom
  // heads; a leaf (a number, a name) by the pair it is the head of. A routine's comment, entry and
  // exit lines (and the move of its value into r31) belong to its function list; a line of no form
  // (the data section, the section commands, the blank line after each routine) to 0. Empty after a
  // failed run.
  std::vector<int> linePairs;
};
int run(const pelk::Run& r, Trace* trace);

}  // namespace pelkgen
