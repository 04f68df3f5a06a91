/*
 * Formats a message of any length and throws it as a GeneratorError, and builds the function names
 * that messages quote.
 */
#include "codegen/error.h"

#include <cstdarg>
#include <cstdio>

namespace pelkgen {

void generatorError(const char* fix, const char* format, ...) {
  std::va_list args, again;
  va_start(args, format);
  // The measuring call below uses up args, so the call that writes the text needs a copy of its
  // own.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  GeneratorError e{std::string(n > 0 ? static_cast<std::size_t>(n) : 0, '\0'), fix};
  std::vsnprintf(e.text.data(), e.text.size() + 1, format, again);
  va_end(again);
  throw e;
}

FunctionName::FunctionName(const pelk::ObjectFile& obj, int list) {
  const pelk::ObjectSymbol* record = obj.findSymbol(pelk::SymbolType::Function, list);
  if (record)
    std::snprintf(text, sizeof text, "%s (F%d)", record->name.data(), list);
  else
    std::snprintf(text, sizeof text, "F%d", list);
}

}  // namespace pelkgen
