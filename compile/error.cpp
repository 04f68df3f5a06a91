#include "compile/error.h"

#include <cstdio>

namespace pelkc {

void error(const char* message) {
  Error e;
  std::snprintf(e.message.data(), e.message.size(), "%s", message);
  throw e;
}

}  // namespace pelkc
