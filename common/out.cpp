#include "common/out.h"

#include <cstdarg>

namespace pelk {

void Out::print(const char* format, ...) {
  if (!file_) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file_, format, args);
  va_end(args);
}

void Out::put(const char* text) {
  if (file_) std::fputs(text, file_);
}

}  // namespace pelk
