/*
 * Writes an error to the given stream in the layout its form selects, and leaves flushing to the
 * caller.
 */
#include "assembler/error.h"

#include <cinttypes>

namespace kivasm {

void Error::print(std::FILE* to) const {
  switch (form) {
    case Form::AtLine:
      std::fprintf(to, "line %" PRId64 " error : %s symbol %s\n", line, message, subject);
      // Written by its length, since a string_view need not end in a NUL.
      if (!lineText.empty()) std::fwrite(lineText.data(), 1, lineText.size(), to);
      break;
    case Form::AboutFile:
      std::fprintf(to, "%s %s\n", message, subject);
      break;
    case Form::Plain:
      std::fprintf(to, "%s\n", message);
      break;
    case Form::None:
      break;
  }
}

}  // namespace kivasm
