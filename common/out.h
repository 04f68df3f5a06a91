// Formatted output to a stdio stream, or nowhere: a run that must check all of its work before it
// prints anything can make a silent pass first and then the real one. The text is gathered in a
// buffer and handed to the stream in large pieces.
#pragma once

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace pelk {

// snprintf and vsnprintf, the same bytes and result, several times faster for the formats of the
// programs: literal text, %s, and %d with at most a one-digit width. Other formats go to the C
// library.
int format(char* buf, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int vformat(char* buf, std::size_t size, const char* format, std::va_list args);

// Writes `value` at `to` as %d writes it and returns the end: at most DECIMAL_LENGTH characters.
constexpr int DECIMAL_LENGTH = 11;
char* writeDecimal(char* to, int value);

class Out {
 public:
  explicit Out(std::FILE* file = nullptr) : file_(file) {}
  ~Out() { flush(); }
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;

  // What is printed from now on goes to `file` (nullptr: nowhere), after what is buffered.
  void setFile(std::FILE* file) {
    flush();
    file_ = file;
  }

  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void put(const char* text);
  void write(const char* text, std::size_t length);
  // Hands what is buffered to the stream, whose own errors show in ferror. Whoever writes to the
  // stream in another way, or checks it, flushes first.
  void flush();
  bool silent() const { return file_ == nullptr; }

 private:
  static constexpr std::size_t CAPACITY = 16384;

  std::FILE* file_;
  std::size_t used_ = 0;
  std::array<char, CAPACITY> buffer_;  // bytes below used_ are still to be written
};

}  // namespace pelk
