#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "compile/error.h"
#include "compile/reader.h"

namespace pelkc {
namespace {

TEST(Reader, CharacterClassesOverEveryByte) {
  const std::string special = "()\xff";
  const std::string blank = " \t\n;";
  const std::string delimiter = "() \t\n";
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    EXPECT_EQ(isSpecial(static_cast<unsigned char>(c)), special.find(ch) != std::string::npos) << c;
    EXPECT_EQ(isBlank(static_cast<unsigned char>(c)), blank.find(ch) != std::string::npos) << c;
    EXPECT_EQ(isDelimiter(static_cast<unsigned char>(c)), delimiter.find(ch) != std::string::npos) << c;
  }
}

TEST(Reader, NumbersAreAnOptionalMinusAndDigits) {
  const struct {
    const char* text;
    bool number;
  } cases[] = {
      {"0", true},    {"-", true},   {"-0", true},  {"123", true},  {"", true},
      {"--1", false}, {"+1", false}, {"1a", false}, {"1-", false},  {"a1", false},
      {"- 1", false}, {"\x7f", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isNumber(c.text), c.number) << c.text;
}

TEST(Reader, ConversionKeepsTheLowBitsOfAnyNumber) {
  const struct {
    const char* text;
    std::uint32_t value;
  } cases[] = {
      {"0", 0},
      {"-", 0},
      {"42", 42},
      {"-1", 0xFFFFFFFFu},
      {"+7", 7},
      {"12abc", 12},
      {"abc", 0},
      {"-x", 0},
      {"4294967296", 0},
      {"4294967301", 5},
      {"9999999999999999999", 0x89E7FFFFu},   // 9999999999999999999 mod 2^32
      {"-2147483648", 0x80000000u},
  };
  for (const auto& c : cases) EXPECT_EQ(toNumber(c.text), c.value) << c.text;
}

// Feeds `source` to a fresh reader.
void load(Reader& reader, const std::string& source) {
  std::FILE* in = std::tmpfile();
  ASSERT_NE(in, nullptr);
  std::fwrite(source.data(), 1, source.size(), in);
  std::rewind(in);
  reader.readinfile(in);
  std::fclose(in);
}

TEST(Reader, EndMarkerComesBackWithoutReadingPastTheEnd) {
  const struct {
    const char* source;
    const char* last;   // the last token before the end marker
  } cases[] = {
      {"abc", "abc\x7f"},     // a name running up to the end takes the marker
      {"(a)", ")"},
      {"a ; comment", "a"},   // a comment on a last line without a line feed
      {"a\n;", "a"},
  };
  for (const auto& c : cases) {
    Reader reader;
    load(reader, c.source);
    do reader.tokenise();
    while (std::strcmp(reader.token(), c.last) != 0 && !reader.atEnd());
    EXPECT_STREQ(reader.token(), c.last) << c.source;
    for (int i = 0; i < 3; ++i) {
      reader.tokenise();
      EXPECT_TRUE(reader.atEnd()) << c.source;
      EXPECT_STREQ(reader.token(), "\x7f") << c.source;
    }
  }
}

TEST(Reader, MarkerByteWithinTheSourceIsNotTheEnd) {
  Reader reader;
  load(reader, "\x7f\n(");
  reader.tokenise();
  EXPECT_STREQ(reader.token(), "\x7f");
  EXPECT_FALSE(reader.atEnd());
  reader.tokenise();
  EXPECT_STREQ(reader.token(), "(");
  EXPECT_EQ(reader.line(), 2);
}

}  // namespace
}  // namespace pelkc
