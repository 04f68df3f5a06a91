// The code generator's driver: loads an object file and prints the Kiv assembly program.
#pragma once

#include <vector>

#include "common/contract.h"

namespace pelkgen {

// One whole run: the object file from r.in, the program text to r.out or, with r.outputName, to
// that file (written whole, and only after a successful run), one message line to r.err on
// failure. Returns the exit status: 0, or 1 after an error (and then nothing was printed to out).
int run(const pelk::Run& r);

// What each line of the program text came from, recorded only when a run is asked for it.
struct Trace {
  // For each line printed (counting from 0): the cell index of the pair heading the innermost
  // form whose translation printed it (a routine's comment, entry and exit lines: its function
  // list); 0 for a line that belongs to no form (the data section, the section commands, the
  // blank line after each routine).
  std::vector<int> linePairs;
};
int run(const pelk::Run& r, Trace* trace);

}  // namespace pelkgen
