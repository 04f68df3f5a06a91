#pragma once
// The decimal text of a pair index in a.obj, shared by its writer and its reader.

#include <cstring>

#include "common/data.h"
#include "common/out.h"

namespace pelk {

// The digits of a pair index and a blank after them, stepped on by 2 in place from one pair line
// to the next rather than written anew: the writer copies them into each line, the reader compares
// each line's index with them. The array is copied and loaded whole, in one move.
class PairIndexText {
 public:
  static constexpr int SIZE = 8;
  static_assert(decimal::digits(MAX_CELLS) + 1 <= SIZE, "an index and its blank fit in SIZE bytes");

  explicit PairIndexText(int index)
      : length_(static_cast<int>(writeDecimal(text_, index) - text_)) {
    text_[length_] = ' ';
  }

  // The digits, the blank, then zeros: SIZE bytes.
  const char* text() const { return text_; }
  int length() const { return length_; }
  // Copies the SIZE bytes to `to`; returns the end of the digits there.
  char* put(char* to) const {
    std::memcpy(to, text_, SIZE);
    return to + length_;
  }

  // index + 2: the last digit goes up by 2, and a carry runs through the nines before it. True
  // when the index gains a digit.
  bool step() {
    int k = length_ - 1;
    text_[k] = static_cast<char>(text_[k] + 2);
    if (text_[k] <= '9') return false;
    text_[k] = static_cast<char>(text_[k] - 10);
    for (--k; k >= 0 && text_[k] == '9'; --k) text_[k] = '0';
    if (k >= 0) {
      ++text_[k];
      return false;
    }
    std::memmove(text_ + 1, text_, static_cast<std::size_t>(length_) + 1);  // 99.. to 100..
    text_[0] = '1';
    ++length_;
    return true;
  }

 private:
  char text_[SIZE] = {};
  int length_;
};

}  // namespace pelk
