// The text of a pair index that a.obj's writer and reader step on by 2 from line to line. (The
// writer's lines themselves are checked against printf in tests/unit/pelkgen/objread_test.cpp.)
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/indextext.h"

namespace pelk {
namespace {

// The SIZE bytes of the text: the digits, a blank, then zeros.
std::string bytes(const PairIndexText& text) {
  return std::string(text.text(), PairIndexText::SIZE);
}
std::string expectedBytes(int index) {
  std::string s = std::to_string(index) + ' ';
  s.resize(PairIndexText::SIZE, '\0');
  return s;
}

// From each start to past MAX_CELLS: every last digit, every carry through nines, every digit the
// index gains; odd starts too, whose last digit carries from 9.
TEST(PairIndexText, StepsAsTheNumberWouldBeWritten) {
  for (const int start : {0, 1, 2, 7, 8, 9, 91, 97, 98, 99, 991, 998, 9993, 99990}) {
    SCOPED_TRACE(start);
    PairIndexText text(start);
    for (int index = start; index <= MAX_CELLS; index += 2) {
      ASSERT_EQ(bytes(text), expectedBytes(index)) << index;
      ASSERT_EQ(text.length(), static_cast<int>(std::to_string(index).size())) << index;
      char line[PairIndexText::SIZE + 1] = {};
      ASSERT_EQ(text.put(line), line + text.length());
      ASSERT_EQ(std::memcmp(line, expectedBytes(index).data(), PairIndexText::SIZE), 0);
      const bool longer = std::to_string(index + 2).size() > std::to_string(index).size();
      ASSERT_EQ(text.step(), longer) << index;
    }
  }
}

}  // namespace
}  // namespace pelk
