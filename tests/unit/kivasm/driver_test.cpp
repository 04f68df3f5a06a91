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

const char* const program = ".s\n.a 0\n.c\njr r29\n.e\n";

TEST(Driver, ListingWriteFailureIsAnError) {
  std::FILE* in = textFile(program);
  std::FILE* out = std::tmpfile();
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  auto a = std::make_unique<Assembler>(in, out, full);
  EXPECT_EQ(a->assemble(), 1);
  EXPECT_EQ(contents(out), "cannot write a.lis\n");
  std::fclose(in);
  std::fclose(out);
}

TEST(Driver, OutputWriteFailureIsAnError) {
  std::FILE* in = textFile(program);
  std::FILE* listing = std::tmpfile();
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  auto a = std::make_unique<Assembler>(in, full, listing);
  EXPECT_EQ(a->assemble(), 1);
  std::fclose(in);
  std::fclose(full);
}

}  // namespace
}  // namespace kivasm
