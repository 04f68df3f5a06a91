// The front end's one error routine. An error ends the run: `error` throws, and the driver prints
// "error: <message> at line <n>" on standard output with the reader's current line.
#pragma once

#include <array>

namespace pelkc {

struct Error {
  std::array<char, 80> message;
};

[[noreturn]] void error(const char* message);

}  // namespace pelkc
