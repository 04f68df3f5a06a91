// The code generator's one error: a program it cannot translate, or a failure of the run itself
// (its output, its memory). Faults of the object file's format are the reader's ObjectFileError.
#pragma once

#include <string>

#include "common/objread.h"

namespace pelkgen {

// Shown as "pelkgen: error: TEXT", and the fix, when there is one, below it.
struct GeneratorError {
  std::string text;  // it may name a file: it holds any path
  const char* fix;   // "" for none
};

// Throws the GeneratorError whose message `format` and the arguments give.
[[noreturn]] void generatorError(const char* fix, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// How a message names a function: "main (F64)" by its record's name and its routine's label, or
// "F64" when no record names its list.
struct FunctionName {
  FunctionName(const pelk::ObjectFile& obj, int list);
  char text[pelk::OBJECT_NAME_LENGTH + 16];
};

}  // namespace pelkgen
