// The program text: every line the code generator prints goes through here, into a buffer that is
// handed to the stream in large pieces, or nowhere at all in a silent pass.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>

namespace pelkgen {

class ProgramText {
 public:
  // Lines go to `file` from now on; nullptr: they are dropped.
  void start(std::FILE* file) {
    file_ = file;
    used_ = 0;
  }

  // Prints `format` with each %d replaced by the next int argument and each %s by the next string,
  // as printf would. The formats are the emitters' literals: no other conversion, width or flag.
  template <typename... Args>
  void print(const char* format, Args... args) {
    if (!file_) return;
    (piece(format, args), ...);
    literal(format);
  }

  // Hands what is buffered to the stream; the stream's own errors show in ferror.
  void flush() {
    if (file_ && used_ > 0) std::fwrite(buffer_.data(), 1, used_, file_);
    used_ = 0;
  }

 private:
  static constexpr std::size_t CAPACITY = 16384;
  static constexpr std::size_t NUMBER_ROOM = 11;  // "-2147483648"

  void piece(const char*& format, int value) {
    literal(format);
    format += 2;
    number(value);
  }
  void piece(const char*& format, const char* text) {
    literal(format);
    format += 2;
    for (; *text != '\0'; ++text) append(*text);
  }

  // Appends the format's text up to its end or its next conversion, and moves `format` there.
  void literal(const char*& format) {
    for (; *format != '\0' && *format != '%'; ++format) append(*format);
  }
  void append(char c) {
    if (used_ == CAPACITY) flush();
    buffer_[used_++] = c;
  }

  // The digits as %d writes them: a minus sign for a negative value, no leading zeros.
  void number(int value) {
    if (CAPACITY - used_ < NUMBER_ROOM) flush();
    char digits[NUMBER_ROOM];
    char* d = digits + NUMBER_ROOM;
    unsigned u = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
      *--d = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (value < 0) *--d = '-';
    while (d < digits + NUMBER_ROOM) buffer_[used_++] = *d++;
  }

  std::FILE* file_ = nullptr;
  std::size_t used_ = 0;
  std::array<char, CAPACITY> buffer_;  // bytes below used_ are still to be written
};

}  // namespace pelkgen
