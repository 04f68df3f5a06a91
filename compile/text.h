// Names and tokens as messages show them.
#pragma once

#include "compile/reader.h"

namespace pelkc {

// A byte below 32 or 127 as an escape (\r, \x7f), every other byte as it is; in single quotes
// when `quoted`. At most NAME_FIELD bytes are shown, the most a token holds.
class Printable {
 public:
  Printable(const char* text, int length, bool quoted = false);
  explicit Printable(const char* name);
  const char* text() const { return text_; }

 private:
  char text_[NAME_FIELD * 4 + 3];
};

}  // namespace pelkc
