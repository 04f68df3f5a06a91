// Formatted output to a stdio stream, or nowhere: a run that must check all of its work before it
// prints anything can make a silent pass first and then the real one.
#pragma once

#include <cstdio>

namespace pelk {

class Out {
 public:
  explicit Out(std::FILE* file = nullptr) : file_(file) {}

  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void put(const char* text);
  bool silent() const { return file_ == nullptr; }

 private:
  std::FILE* file_;
};

}  // namespace pelk
