// The code generator's error routine: it ends the run by throwing, and the entry point reports it.
#pragma once

#include "common/objread.h"

namespace pelkgen {

// A fault found while translating ends the run as one found in the object file does: one message.
using Error = pelk::ObjError;

[[noreturn]] void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pelkgen
