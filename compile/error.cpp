/*
 * Formats an error's texts printf-style, through one helper that measures a text before writing
 * it.
 */
#include "compile/error.h"

#include <cstdarg>
#include <cstdio>

namespace pelkc {

namespace {

std::string vformatted(const char* format, std::va_list args) {
  std::va_list again;
  // Measuring uses up an argument list, so it works on a copy and leaves `args` for the writing.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  // A failed measurement (n below 0) gives an empty string.
  std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  // The limit counts the closing NUL: "%d" with 12 gives n = 2, limit 3.
  std::vsnprintf(s.data(), s.size() + 1, format, args);
  return s;
}

}  // namespace

std::string formatted(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string s = vformatted(format, args);
  va_end(args);
  return s;
}

Error& Error::explain(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  explanation_ = vformatted(format, args);
  va_end(args);
  return *this;
}

Error& Error::fix(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  fix_ = vformatted(format, args);
  va_end(args);
  return *this;
}

Error& Error::note(const Spot& at, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  // Notes add up in call order; a second explain or fix replaces the first.
  notes_.push_back({at, vformatted(format, args)});
  va_end(args);
  return *this;
}

}  // namespace pelkc
