// The text of a pair index that a.obj's writer and reader step on by 2 from line to line, and the
// writer's pair lines at their longest. (Lines of every kind of field are checked against printf
// in tests/unit/pelkgen/objread_test.cpp.)
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/indextext.h"
#include "common/objwrite.h"
#include "tests/support/capture.h"

namespace pelk {
namespace {

// The SIZE bytes of the text's word: the digits, a blank, then zeros.
std::string bytes(const PairIndexText& text) {
  const std::uint64_t word = text.word();
  return std::string(reinterpret_cast<const char*>(&word), PairIndexText::SIZE);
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

// The writer takes room for a run of lines at their longest at once: pair lines of the longest
// fields, a 24-bit value and a tail of eleven characters, with indexes of four and five digits,
// over several fills of the output's buffer (so that a run falls near its end).
TEST(ObjectWriter, LinesAtTheirLongestGoOutWhole) {
  constexpr int HEAP_END = 2 * 12000;
  std::vector<Cell> cells(HEAP_END);
  std::string expected = "0 " + std::to_string(HEAP_END) + "\n";
  char line[80];
  for (int i = 2; i < HEAP_END; i += 2) {
    const Cell head = makeAtom(static_cast<Opcode>(OPCODE_MASK), VALUE_MASK);
    const Cell tail = i % 4 ? INT_MIN : makeAtom(Opcode::Literal, i);
    cells[static_cast<std::size_t>(i)] = head;
    cells[static_cast<std::size_t>(i) + 1] = tail;
    std::snprintf(line, sizeof line, "%d 1 %d %d %d\n", i, OPCODE_MASK, VALUE_MASK, tail);
    expected += line;
  }
  expected += "0\n";
  const std::string text = pelktest::written([&](std::FILE* f) {
    Out out(f);
    EXPECT_EQ(writeObjectFile(out, 0, cells.data(), HEAP_END, {}), 0);
  });
  ASSERT_EQ(text.size(), expected.size());
  EXPECT_TRUE(text == expected);
}

// Numbers of every length in every numeric field, each at both ends of its count of digits: as
// an atom's value, as the pair a head links to and as a tail (a link to the pair before, NIL and
// links further back among them).
TEST(ObjectWriter, NumbersOfEveryLengthAsPrintfWritesThem) {
  const int numbers[] = {0,     1,      9,      10,      11,      99,      100,     101,
                         999,   1000,   1001,   9999,    10000,   10001,   99998,   99999,
                         100000, 100001, 999999, 1000000, 9999999, 10000000, VALUE_MASK};
  std::vector<Cell> cells(2);
  std::string expected;
  char line[80];
  auto pair = [&](Cell head, Cell tail, const char* fields) {
    const int i = static_cast<int>(cells.size());
    cells.push_back(head);
    cells.push_back(tail);
    std::snprintf(line, sizeof line, "%d %s %d\n", i, fields, tail);
    expected += line;
  };
  char fields[40];
  for (const int n : numbers) {
    std::snprintf(fields, sizeof fields, "1 %d %d", number(Opcode::Literal), n);
    pair(makeAtom(Opcode::Literal, n), n, fields);
    std::snprintf(fields, sizeof fields, "0 0 %d", n);
    pair(n, static_cast<Cell>(cells.size()) - 2, fields);
  }
  const int heapEnd = static_cast<int>(cells.size());
  const std::string text = pelktest::written([&](std::FILE* f) {
    Out out(f);
    EXPECT_EQ(writeObjectFile(out, 0, cells.data(), heapEnd, {}), 0);
  });
  EXPECT_EQ(text, "0 " + std::to_string(heapEnd) + "\n" + expected + "0\n");
}

}  // namespace
}  // namespace pelk
