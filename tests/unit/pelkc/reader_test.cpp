#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compile/error.h"
#include "compile/reader.h"
#include "tests/support/capture.h"

namespace pelkc {
namespace {

using namespace std::string_literals;

// A reader on `source`.
struct Reading {
  explicit Reading(const std::string& source) : reader(std::make_unique<Reader>()) {
    std::FILE* in = pelktest::textStream(source);
    reader->read(in);
    std::fclose(in);
  }
  // The tokens up to the end of the source.
  std::vector<std::string> tokens() {
    std::vector<std::string> all;
    for (reader->tokenise(); !reader->atEnd(); reader->tokenise())
      all.emplace_back(reader->source() + reader->tokenStart(),
                       static_cast<std::size_t>(reader->tokenLength()));
    return all;
  }

  std::unique_ptr<Reader> reader;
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
      {"a \tb \n c ;d\n e  ( f", {"a", "b", "c", "e", "(", "f\x7f"}},  // one space, then more blanks
      {"(;c\n)(\xff)", {"(", ")", "(", "\xff", ")"}},  // odd starts right after a bracket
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

// The token's field: its bytes and zeros up to NAME_FIELD, after a longer token too.
std::string fieldOf(const Reader& reader) { return {reader.token(), NAME_FIELD}; }
std::string padded(const std::string& name) {
  return name + std::string(NAME_FIELD - name.size(), '\0');
}

// Names of every length the field holds, ended by every delimiter, each after a long name; and
// bytes that are no delimiter but lie among them in the character set, at every place in a name.
TEST(Reader, NamesAreCutAtTheirEndWhereverItFalls) {
  const std::string longest(NAME_FIELD - 1, 'q');
  for (int n = 1; n < NAME_FIELD; ++n) {
    std::string name;
    for (int k = 0; k < n; ++k) name += static_cast<char>('a' + k);
    for (const char* end : {" ", "(", ")", "\t", "\n", "\0"}) {
      Reading r(longest + " " + name + std::string(end, 1) + "z ");
      r.reader->tokenise();
      EXPECT_EQ(fieldOf(*r.reader), padded(longest));
      r.reader->tokenise();
      EXPECT_EQ(fieldOf(*r.reader), padded(name)) << n << " " << int(*end);
      EXPECT_EQ(r.reader->tokenLength(), n);
    }
    if (n == NAME_FIELD - 1) continue;  // one byte more is too long
    for (const char odd : {'\x01', '\x08', '\v', '\x1f', '!', '"', '\'', '&', '*', '+'}) {
      std::string held = name;
      held[static_cast<std::size_t>(n - 1)] = odd;
      Reading r(held + "b) ");
      EXPECT_EQ(r.tokens(), std::vector<std::string>({held + "b", ")"})) << n << " " << int(odd);
      EXPECT_EQ(Reading(std::string(1, odd) + name + " ").tokens(),
                std::vector<std::string>({odd + name}));
    }
  }
}

// Lines indented by any number of spaces, up to a token or to the end of the source.
TEST(Reader, IndentationOfAnyWidth) {
  for (int n = 0; n <= 3 * NAME_FIELD; ++n) {
    Reading r("(\n" + std::string(static_cast<std::size_t>(n), ' ') + "x\n" +
              std::string(static_cast<std::size_t>(n), ' '));
    r.reader->tokenise();
    r.reader->tokenise();
    const Spot s = r.reader->spot();
    EXPECT_EQ(std::vector<int>({s.line, s.column}), std::vector<int>({2, n + 1})) << n;
    r.reader->tokenise();
    EXPECT_TRUE(r.reader->atEnd()) << n;
    EXPECT_EQ(r.reader->line(), 3);
  }
}

// The words read at the end of the longest source stay within the buffer (the sanitizer build
// would tell), and a name or an indentation that runs up to the end ends there.
TEST(Reader, WordsAtTheEndOfTheLongestSource) {
  const std::string name(NAME_FIELD - 2, 'n');
  const std::size_t lines = MAX_SOURCE - name.size();
  EXPECT_EQ(Reading(std::string(lines, '\n') + name).tokens(),
            std::vector<std::string>({name + "\x7f"}));
  EXPECT_EQ(Reading(std::string(lines, '\n') + std::string(name.size(), ' ')).tokens().size(), 0u);
}

TEST(Reader, EndMarkerAgainWithoutReadingPastTheEnd) {
  Reading r("(a)");
  EXPECT_EQ(r.tokens().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    r.reader->tokenise();
    EXPECT_TRUE(r.reader->atEnd());
    EXPECT_STREQ(r.reader->token(), "\x7f");
  }
}

TEST(Reader, MarkerByteWithinTheSourceIsNotTheEnd) {
  Reading r("\x7f\n; a comment\n(");
  r.reader->tokenise();
  EXPECT_STREQ(r.reader->token(), "\x7f");
  EXPECT_FALSE(r.reader->atEnd());
  r.reader->tokenise();
  EXPECT_STREQ(r.reader->token(), "(");
  EXPECT_EQ(r.reader->line(), 3);
}

// Each token's place: the line, the byte column (a tab is one byte), and the length shown, which
// leaves out the end marker that a token running up to the end takes.
TEST(Reader, EveryTokenHasItsPlace) {
  using Places = std::vector<std::vector<int>>;  // line, column, length of each token
  const struct {
    const char* what;
    std::string source;
    Places places;
  } cases[] = {
      {"first and last column", "(a\nbc)", {{1, 1, 1}, {1, 2, 1}, {2, 1, 2}, {2, 3, 1}}},
      {"tabs", "\t(\tx\n\t\ty", {{1, 2, 1}, {1, 4, 1}, {2, 3, 1}}},
      {"CR LF lines", "(a\r\n b)\r\n", {{1, 1, 1}, {1, 2, 2}, {2, 2, 1}, {2, 3, 1}, {2, 4, 1}}},
      {"a token cut by a NUL", "ab\0cd e"s, {{1, 1, 2}, {1, 3, 3}, {1, 7, 1}}},
      {"the end of the source", "; c\n  xyz", {{2, 3, 3}}},
      {"after a comment", "a ; b\n;c\nd", {{1, 1, 1}, {3, 1, 1}}},
  };
  for (const auto& c : cases) {
    Reading r(c.source);
    Places places;
    for (r.reader->tokenise(); !r.reader->atEnd(); r.reader->tokenise()) {
      const Spot s = r.reader->spot();
      places.push_back({s.line, s.column, s.length});
      EXPECT_EQ(s.offset, r.reader->tokenStart()) << c.what;
    }
    EXPECT_EQ(places, c.places) << c.what;
  }
}

// The text of a line as messages echo it, and where the source ends.
TEST(Reader, LinesAndTheEnd) {
  Reading r("(a\r\n\n  b\n\n\n");
  EXPECT_EQ(r.reader->lineText(0), "(a");       // without the CR before the line feed
  EXPECT_EQ(r.reader->lineText(4), "");         // an empty line: its line feed
  EXPECT_EQ(r.reader->lineText(7), "  b");
  const Spot end = r.reader->endOfText();       // past the last character that is no line feed
  EXPECT_EQ(std::vector<int>({end.line, end.column}), std::vector<int>({3, 4}));
  const Spot at = r.reader->locate(7, 1);
  EXPECT_EQ(std::vector<int>({at.line, at.column}), std::vector<int>({3, 3}));
  EXPECT_EQ(Reading("a\rb").reader->lineText(1), "a\rb");  // a CR that ends no line stays
}

// A carriage return in a comment is not told of; the first in a token is, and only that one; the
// first token to begin with a NUL byte is.
TEST(Reader, OddBytesAreToldOnce) {
  Reading r("; \r\n a\r\n b\r\n \0c \0d"s);
  std::vector<std::string> told;
  for (r.reader->tokenise(); !r.reader->atEnd(); r.reader->tokenise()) {
    if (!r.reader->oddBytes()) continue;
    std::string what = std::to_string(r.reader->line()) + ":";
    if (r.reader->carriageReturn() >= 0)
      what += " CR at " + std::to_string(r.reader->carriageReturn()) +
              (r.reader->returnEndsLine() ? " before LF" : "");
    if (r.reader->beginsWithNul()) what += " NUL";
    told.push_back(what);
  }
  EXPECT_EQ(told, std::vector<std::string>({"2: CR at 6 before LF", "4: NUL"}));
}

TEST(Reader, TooLongIsAnError) {
  const struct {
    std::string source;
    const char* message;
    int line, column, length;
    std::string explanation;
  } cases[] = {
      {"\n\n " + std::string(NAME_FIELD - 1, 'a') + "b", "token too long", 3, 2, NAME_FIELD,
       "a name or a number has at most " + std::to_string(pelk::SOURCE_NAME_LENGTH) +
           " characters, and this one has " + std::to_string(pelk::SOURCE_NAME_LENGTH + 1)},
      {std::string(MAX_SOURCE - 1, '\n') + "xy", "source too long", MAX_SOURCE, 2, 1,
       "pelkc reads at most " + std::to_string(MAX_SOURCE) +
           " characters of source, and this is character " + std::to_string(MAX_SOURCE + 1)},
  };
  for (const auto& c : cases) {
    try {
      Reading r(c.source);
      r.tokens();
      FAIL() << c.message;
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(std::vector<int>({e.place().line, e.place().column, e.place().length}),
                std::vector<int>({c.line, c.column, c.length}));
      EXPECT_EQ(e.explanation(), c.explanation);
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
