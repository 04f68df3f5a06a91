// Text output of the assembler: the listing and the object code are all short lines of numbers,
// put together here by hand (which costs far less than a printf call per line) in a buffer of
// the assembler's own that goes to its stream in large pieces. (The assembler stands alone, so it
// keeps this small writer of its own rather than share the other programs' formatter.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace kivasm {

struct RecordForm;

// The longest 32-bit signed number in decimal: a sign and ten digits.
constexpr int NUMBER_TEXT = std::numeric_limits<int32_t>::digits10 + 2;

namespace decimal {

// "00" to "99": two digits at a time.
constexpr std::array<char, 200> PAIRS = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; i++) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

constexpr char BLANKS[NUMBER_TEXT + 1] = "           ";

inline int digits(uint32_t u) {
  if (u < 10) return 1;
  if (u < 100) return 2;
  if (u < 1000) return 3;
  if (u < 10000) return 4;
  int n = 5;
  for (u /= 100000; u > 0; u /= 10) n++;
  return n;
}

}  // namespace decimal

// Writes v in decimal at o, as %d does, right-aligned with blanks to width (at most NUMBER_TEXT,
// with NUMBER_TEXT bytes of room at o); returns the end.
inline char* putDecimal(char* o, int32_t v, int width = 0) {
  uint32_t u = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  const int digits = decimal::digits(u);
  const int blanks = width - digits - (v < 0 ? 1 : 0);
  if (blanks > 0) {
    std::memcpy(o, decimal::BLANKS, NUMBER_TEXT);
    o += blanks;
  }
  if (v < 0) *o++ = '-';
  char* const end = o + digits;
  char* d = end;
  for (; u >= 100; u /= 100) {
    d -= 2;
    std::memcpy(d, &decimal::PAIRS[2 * (u % 100)], 2);
  }
  if (u >= 10)
    std::memcpy(d - 2, &decimal::PAIRS[2 * u], 2);
  else
    d[-1] = static_cast<char>('0' + u);
  return end;
}

// Text on its way to a stream.
class TextOutput {
 public:
  // The most bytes one room() may ask for.
  static constexpr std::size_t MOST = 4096;

  void sendTo(std::FILE* to) {
    to_ = to;
    used_ = 0;
  }
  // Space for at most n <= MOST bytes, at the end of the text; done() says how many were put there.
  char* room(std::size_t n) {
    if (buffer_.size() - used_ < n) flush();
    return &buffer_[used_];
  }
  void done(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
  void write(const char* text, std::size_t n) {
    char* o = room(n);
    std::memcpy(o, text, n);
    done(o + n);
  }
  // Passes the text on to the stream (whose error flag records a failure).
  void flush() {
    if (used_ > 0) std::fwrite(buffer_.data(), 1, used_, to_);
    used_ = 0;
  }

 private:
  std::FILE* to_ = nullptr;
  std::array<char, 16 * MOST> buffer_;
  std::size_t used_ = 0;
};

// One line of the object code: head, then each value after a blank, then a line feed.
void writeLine(TextOutput& out, const char* head, std::initializer_list<int32_t> values);

// The record of the form, its operand fields taken from operands.
void writeRecord(TextOutput& out, const RecordForm& form, const int32_t* operands);

}  // namespace kivasm
