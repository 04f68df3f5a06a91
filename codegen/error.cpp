#include "codegen/error.h"

#include <cstdarg>
#include <cstdio>

namespace pelkgen {

void error(const char* format, ...) {
  Error e;
  va_list args;
  va_start(args, format);
  std::vsnprintf(e.text, sizeof e.text, format, args);
  va_end(args);
  throw e;
}

}  // namespace pelkgen
