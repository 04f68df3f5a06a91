// The code generator's driver: loads an object file and prints the Kiv assembly program.
#pragma once

#include <cstdio>

namespace pelkgen {

// One whole run: the object file from in, the program text to out, a message to err on failure.
// Returns the exit status: 0, or 1 after an error (and then nothing was printed to out).
int run(std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace pelkgen
