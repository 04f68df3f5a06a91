#pragma once
// The decimal text of a pair index in a.obj, shared by its writer and its reader.

#include <cstdint>
#include <cstring>

#include "common/data.h"
#include "common/out.h"
#include "common/words.h"

namespace pelk {

// The digits of a pair index and a blank after them, stepped on by 2 in place from one pair line
// to the next rather than written anew: the writer copies them into each line, the reader compares
// each line's index with them. The text is held as one word, its first byte lowest, so that it is
// copied and compared in one move and a loop keeps it in a register.
class PairIndexText {
 public:
  static constexpr int SIZE = 8;
  static_assert(decimal::digits(MAX_CELLS) + 1 <= SIZE, "an index and its blank fit in SIZE bytes");

  explicit PairIndexText(int index) {
    char text[DECIMAL_LENGTH + 1] = {};  // the room writeDecimal may take, and the blank
    length_ = static_cast<std::size_t>(writeDecimal(text, index) - text);
    text[length_] = ' ';
    std::memcpy(&word_, text, SIZE);
    lastDigitTwo_ = std::uint64_t{2} << (8 * (length_ - 1));
    stepsBeforeCarry_ = ('9' - text[length_ - 1]) / 2 + 1;
  }

  // The digits, the blank, then zeros: SIZE bytes, as word::at loads them.
  std::uint64_t word() const { return word_; }
  int length() const { return static_cast<int>(length_); }
  // Copies the SIZE bytes to `to`; returns the end of the digits there.
  char* put(char* to) const {
    std::memcpy(to, &word_, SIZE);
    return to + length_;
  }

  // index + 2. The steps add 2 to the byte of the last digit alone, but for one in five, which
  // carries (for an even index, 8 to 0). True when the index gains a digit.
  bool step() {
    if (--stepsBeforeCarry_ != 0) [[likely]] {
      word_ += lastDigitTwo_;
      return false;
    }
    return carry();
  }

 private:
  // After a carry the last digit is 0 or 1: five steps from the next carry.
  static constexpr int STEPS_PER_CARRY = 5;

  // The last digit goes past 9, and the carry runs through the nines before it: each byte is a
  // digit, the first one lowest.
  bool carry() {
    stepsBeforeCarry_ = STEPS_PER_CARRY;
    int shift = 8 * static_cast<int>(length_ - 1);
    word_ -= std::uint64_t{10 - 2} << shift;
    for (shift -= 8; shift >= 0; shift -= 8) {
      if ((word_ >> shift & 0xFF) != '9') {
        word_ += std::uint64_t{1} << shift;
        return false;
      }
      word_ -= std::uint64_t{'9' - '0'} << shift;
    }
    word_ = word_ << 8 | '1';  // 99.. to 100..
    ++length_;
    lastDigitTwo_ <<= 8;
    return true;
  }

  std::uint64_t word_ = 0;
  std::uint64_t lastDigitTwo_ = 0;  // 2 in the byte of the last digit
  std::size_t length_ = 0;  // a word, as it is added to pointers
  int stepsBeforeCarry_ = 0;  // steps until the one that carries
};

}  // namespace pelk
