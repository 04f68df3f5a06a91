// Output failures that no golden case can provoke: a full listing device, a full standard output.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "assembler/assembler.h"

namespace kivasm {
namespace {

std::FILE* textFile(const std::string& text) {
  std::FILE* f = std::tmpfile();
  std::fputs(text.c_str(), f);
  std::rewind(f);
  return f;
}

std::string contents(std::FILE* f) {
  std::string s;
  std::rewind(f);
  for (int c; (c = std::getc(f)) != EOF;) s += static_cast<char>(c);
  return s;
}

// Assembles a small program with the given output and listing streams (the listing is closed).
int assembleTo(std::FILE* out, std::FILE* listing) {
  std::FILE* in = textFile(".s\n.a 0\n.c\njr r29\n.e\n");
  auto a = std::make_unique<Assembler>(in, out, listing);
  int status = a->assemble();
  std::fclose(in);
  return status;
}

TEST(Driver, ListingWriteFailureIsAnError) {
  std::FILE* out = std::tmpfile();
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(assembleTo(out, full), 1);
  EXPECT_EQ(contents(out), "cannot write a.lis\n");
  std::fclose(out);
}

TEST(Driver, OutputWriteFailureIsAnError) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(assembleTo(full, std::tmpfile()), 1);
  std::fclose(full);
}

// A directory opens as a stream, but reading it fails: that is not the end of the input.
TEST(Driver, UnreadableInputIsAnError) {
  std::FILE* in = std::fopen(".", "r");
  if (!in) GTEST_SKIP() << "cannot open a directory as a stream here";
  std::FILE* out = std::tmpfile();
  auto a = std::make_unique<Assembler>(in, out, std::tmpfile());
  EXPECT_EQ(a->assemble(), 1);
  EXPECT_EQ(contents(out), "line 0 error : cannot read input symbol \n");
  std::fclose(in);
  std::fclose(out);
}

}  // namespace
}  // namespace kivasm
