#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/out.h"
#include "tests/support/capture.h"

// The formats are this test's data: print must give snprintf's bytes for each of them.
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

namespace pelk {
namespace {

// What print wrote on a fresh stream.
template <typename... Args>
std::string printed(const char* format, Args... args) {
  return pelktest::written([&](std::FILE* f) { Out(f).print(format, args...); });
}

template <typename... Args>
std::string reference(const char* format, Args... args) {
  char text[2000];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// print expands %d and %s itself; its bytes must be those of the C library.
TEST(Out, NumbersAsPrintfWritesThem) {
  const int values[] = {0, 7, -7, 10, 99, 100, -100, 16777215, INT_MAX, INT_MIN, INT_MIN + 1};
  for (int v : values) EXPECT_EQ(printed("%d %d\n", v, v / -7), reference("%d %d\n", v, v / -7));
}

TEST(Out, TextNamesAndEmptyStrings) {
  EXPECT_EQ(printed("%s.%d ", "call", 14), "call.14 ");
  EXPECT_EQ(printed("%s %d %d %d %d\n", "main", 3, 22, 0, 0), "main 3 22 0 0\n");
  EXPECT_EQ(printed("[%s]%s", "", ""), "[]");
  EXPECT_EQ(printed("no conversion"), "no conversion");
}

// A text longer than the line buffer goes out in several pieces, none lost: a long name, and a
// number that no longer fits behind a long literal text.
TEST(Out, TextLongerThanItsBuffer) {
  const std::string name(700, 'n');
  EXPECT_EQ(printed("<%s|%s>%d\n", name.c_str(), name.c_str(), -42),
            "<" + name + "|" + name + ">-42\n");
  for (std::size_t width : {240, 245, 246, 250, 255, 256, 257}) {
    const std::string format = std::string(width, 'x') + "%d|%d";
    EXPECT_EQ(printed(format.c_str(), INT_MIN, 12), reference(format.c_str(), INT_MIN, 12)) << width;
  }
}

// Out gathers text in a buffer of its own: texts that end or begin at any place of it, and texts
// longer than all of it, printed or written, reach the stream whole and in order.
TEST(Out, TextsAcrossTheBufferStayWholeAndInOrder) {
  const std::string line(97, 'a'), huge(20000, 'h');
  std::string expected;
  std::FILE* f = std::tmpfile();
  {
    Out out(f);
    for (int i = 0; i < 500; ++i) {
      out.print("%s%d\n", line.c_str(), i);
      expected += line + std::to_string(i) + "\n";
    }
    out.print("<%s>", huge.c_str());
    out.write(huge.data(), huge.size());
    out.put("end\n");
    expected += "<" + huge + ">" + huge + "end\n";
  }
  EXPECT_EQ(pelktest::contents(f), expected);
  std::fclose(f);
}

// The listing's line numbers: a width of one digit.
TEST(Out, NumbersInAWidth) {
  const int values[] = {0,    5,     -5,    9,     10,    42,      99,     100,
                        -99,  999,   -999,  1000,  9999,  -9999,   12345,  INT_MIN, INT_MAX};
  for (int v : values) {
    EXPECT_EQ(printed("%4d ", v), reference("%4d ", v)) << v;
    EXPECT_EQ(printed("%1d|%9d|%d.", v, v, v), reference("%1d|%9d|%d.", v, v, v)) << v;
  }
}

// format is snprintf: the same text, cut to the buffer with a terminating NUL, and the same result,
// the length of the whole text.
TEST(Out, FormatCutsLikeSnprintf) {
  for (std::size_t size : {0, 1, 2, 5, 8, 9, 10, 14, 20, 27, 64}) {
    char mine[64], theirs[64];
    std::memset(mine, '#', sizeof mine);
    std::memset(theirs, '#', sizeof theirs);
    EXPECT_EQ(format(mine, size, "%s.%d ", "call", -1234),
              std::snprintf(theirs, size, "%s.%d ", "call", -1234)) << size;
    EXPECT_EQ(std::memcmp(mine, theirs, sizeof mine), 0) << size;
    EXPECT_EQ(format(mine, size, "the name %s, line %d: out", "main", 12),
              std::snprintf(theirs, size, "the name %s, line %d: out", "main", 12)) << size;
    EXPECT_EQ(std::memcmp(mine, theirs, sizeof mine), 0) << size;
  }
}

// Any other conversion is left to the C library.
TEST(Out, OtherConversionsAsPrintf) {
  EXPECT_EQ(printed("%10d|%%|%c|%3s", 5, 'x', "a"), "         5|%|x|  a");
}

// What a silent pass prints is dropped: the stream named afterwards gets only what follows.
TEST(Out, WhatIsPrintedNowhereStaysThere) {
  std::FILE* f = std::tmpfile();
  {
    Out out;
    EXPECT_TRUE(out.silent());
    out.print("%d %s\n", 1, "silent");
    char* line = out.room(8);
    std::memcpy(line, "hand\n", 5);
    out.done(line + 5);
    EXPECT_EQ(out.finish(), 0);
    out.setFile(f);
    out.put("real\n");
  }
  EXPECT_EQ(pelktest::contents(f), "real\n");
  std::fclose(f);
}

// The reason of a failed write is the write's, though the stream's later flushes find only its
// error flag.
TEST(Out, FinishTellsTheReasonOfTheWriteThatFailed) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  Out out(full);
  const std::string text(300000, 'x');
  out.write(text.data(), text.size());
  EXPECT_EQ(out.finish(), ENOSPC);
  std::fclose(full);
}

}  // namespace
}  // namespace pelk
