// The code generator's driver: loads an object file and prints the Kiv assembly program.
#pragma once

#include "common/contract.h"

namespace pelkgen {

// One whole run: the object file from r.in, the program text to r.out or, with r.outputName, to
// that file (written whole, and only after a successful run), one message line to r.err on
// failure. Returns the exit status: 0, or 1 after an error (and then nothing was printed to out).
int run(const pelk::Run& r);

}  // namespace pelkgen
