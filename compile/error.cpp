#include "compile/error.h"

#include <cstdarg>

#include "common/out.h"

namespace pelkc {

Error::Error(int line, const char* format, ...) : line_(line) {
  std::va_list args;
  va_start(args, format);
  pelk::vformat(message_, sizeof message_, format, args);
  va_end(args);
  note_[0] = '\0';
}

Error& Error::note(int line, const char* format, ...) {
  noteLine_ = line;
  std::va_list args;
  va_start(args, format);
  pelk::vformat(note_, sizeof note_, format, args);
  va_end(args);
  return *this;
}

}  // namespace pelkc
