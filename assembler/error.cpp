#include "assembler/error.h"

namespace kivasm {

void Error::print(std::FILE* to) const {
  switch (form_) {
    case Form::AtLine:
      std::fprintf(to, "line %d error : %s symbol %s\n", line_, message_, subject_);
      std::fwrite(lineText_, 1, static_cast<std::size_t>(lineLength_), to);
      break;
    case Form::AboutFile:
      std::fprintf(to, "%s %s\n", message_, subject_);
      break;
    case Form::Plain:
      std::fprintf(to, "%s\n", message_);
      break;
  }
}

}  // namespace kivasm
