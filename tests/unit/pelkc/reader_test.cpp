#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compile/error.h"
#include "compile/reader.h"
#include "compile/warnings.h"
#include "tests/support/capture.h"

namespace pelkc {
namespace {

using namespace std::string_literals;

// A reader on `source`, with the warnings it records.
struct Reading {
  explicit Reading(const std::string& source) : reader(*warnings) {
    std::FILE* in = pelktest::textStream(source);
    reader.read(in);
    std::fclose(in);
  }
  // The tokens up to the end of the source.
  std::vector<std::string> tokens() {
    std::vector<std::string> all;
    for (reader.tokenise(); !reader.atEnd(); reader.tokenise())
      all.emplace_back(reader.source() + reader.tokenStart(),
                       static_cast<std::size_t>(reader.tokenLength()));
    return all;
  }

  std::unique_ptr<Warnings> warnings = std::make_unique<Warnings>();
  Reader reader;
};

TEST(Reader, TokensAndWhatEndsThem) {
  using Tokens = std::vector<std::string>;
  const struct {
    std::string source;
    Tokens tokens;
  } cases[] = {
      {"f(x)", {"f", "(", "x", ")"}},
      {"x;note ", {"x;note"}},                     // ";" ends nothing inside a token
      {"(a ;note\nb)", {"(", "a", "b", ")"}},
      {" a\tb\n\nc ", {"a", "b", "c"}},
      {"\xff\xff a\xff ", {"\xff", "\xff", "a\xff"}},  // 0xFF is special where a token begins
      {"x\r y (\r)", {"x\r", "y", "(", "\r", ")"}},   // a carriage return is no blank
      {"a\x7f" "b\n", {"a\x7f" "b"}},
      {"ab\0cd ef\n"s, {"ab", "\0cd"s, "ef"}},
      {"abc", {"abc\x7f"}},                         // a name running up to the end takes the marker
      {"a ; comment", {"a"}},                       // a comment on a last line without a line feed
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Reading(c.source).tokens(), c.tokens) << c.source;
}

TEST(Reader, EndMarkerAgainWithoutReadingPastTheEnd) {
  Reading r("(a)");
  EXPECT_EQ(r.tokens().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    r.reader.tokenise();
    EXPECT_TRUE(r.reader.atEnd());
    EXPECT_STREQ(r.reader.token(), "\x7f");
  }
}

TEST(Reader, MarkerByteWithinTheSourceIsNotTheEnd) {
  Reading r("\x7f\n; a comment\n(");
  r.reader.tokenise();
  EXPECT_STREQ(r.reader.token(), "\x7f");
  EXPECT_FALSE(r.reader.atEnd());
  r.reader.tokenise();
  EXPECT_STREQ(r.reader.token(), "(");
  EXPECT_EQ(r.reader.line(), 3);
}

// A carriage return in a comment is no warning; the first in a token is, and only that one.
TEST(Reader, OddBytesAreRecordedOnce) {
  Reading r("; \r\n a\r\n b\r\n \0c \0d"s);
  r.tokens();
  const auto events = r.warnings->events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, Warning::CarriageReturn);
  EXPECT_EQ(events[0].line, 2);
  EXPECT_EQ(events[0].a, 1);  // before a line feed
  EXPECT_EQ(events[1].kind, Warning::NulByte);
  EXPECT_EQ(events[1].line, 4);
}

TEST(Reader, TooLongIsAnError) {
  const struct {
    std::string source;
    const char* message;
    int line;
  } cases[] = {
      {"\n\n" + std::string(NAME_FIELD - 1, 'a') + "b", "token too long", 3},
      {std::string(MAX_SOURCE - 1, '\n') + "xy", "source too long", MAX_SOURCE},
  };
  for (const auto& c : cases) {
    try {
      Reading r(c.source);
      r.tokens();
      FAIL() << c.message;
    } catch (const Error& e) {
      EXPECT_STREQ(e.message(), c.message);
      EXPECT_EQ(e.line(), c.line);
      EXPECT_TRUE(e.hasNote());
    }
  }
  EXPECT_EQ(Reading(std::string(MAX_SOURCE, ' ')).tokens().size(), 0u);
  EXPECT_EQ(Reading(std::string(NAME_FIELD - 1, 'a') + " ").tokens().size(), 1u);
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

}  // namespace
}  // namespace pelkc
