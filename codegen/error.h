// The code generator's error routine: it ends the run by throwing, and the entry point reports it.
#pragma once

namespace pelkgen {

struct Error {
  char text[200];
};

[[noreturn]] void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pelkgen
