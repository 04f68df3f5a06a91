// The line reader against a plain model of how lines and tokens are cut: every token with its
// place, the text of its line, and the listing, for inputs that put tokens, separators, line ends
// and comments at every byte of a word, at the end of a block of input and at the end of a piece.
#include "assembler/reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/capture.h"

namespace kivasm {
namespace {

struct Token {
  std::string text;
  int64_t line;
  int column;
  std::string lineText;  // the line as read, line end included
  std::size_t textLength;  // of the line without its line end
  bool operator==(const Token&) const = default;
};

struct Reading {
  std::vector<Token> tokens;
  std::string listing, lastToken;
  int lastColumn = 1;  // of the last token, in its line
  int64_t lines = 0;
};

// The model: pieces of at most LINE_BUFFER - 1 bytes that end at a line feed; the line end is the
// line feed and a carriage return before it (also when the line feed begins the next piece);
// tokens are cut at blanks, tabs, line feeds and NUL bytes, upper-cased, up to a token ";;".
Reading modelOf(const std::string& input) {
  Reading r;
  for (std::size_t at = 0; at < input.size();) {
    std::size_t n = 0;
    while (n < LINE_BUFFER - 1 && at + n < input.size() && input[at + n++] != '\n') {
    }
    const std::string piece = input.substr(at, n);
    at += n;
    r.lines++;
    r.listing += "   0 " + piece;
    std::size_t end = piece.size();
    if (piece.back() == '\n') end--;
    if (end > 0 && piece[end - 1] == '\r' && (end < piece.size() || input[at] == '\n')) end--;
    for (std::size_t i = 0; i < end;) {
      const auto separator = [&](std::size_t k) { return std::string(" \t\n\0", 4).find(piece[k]) != std::string::npos; };
      while (i < end && separator(i)) i++;
      if (i == end) break;
      const std::size_t start = i;
      std::string text;
      for (; i < end && !separator(i); i++)
        text += piece[i] >= 'a' && piece[i] <= 'z' ? static_cast<char>(piece[i] - 'a' + 'A') : piece[i];
      if (text == ";;") break;
      r.tokens.push_back({text, r.lines, static_cast<int>(start) + 1, piece, end});
      r.lastToken = text;
      r.lastColumn = static_cast<int>(start) + 1;
    }
  }
  return r;
}

// What the reader gives for the input, its location counter left at 0.
Reading readingOf(const std::string& input) {
  Reading r;
  std::FILE* in = pelktest::textStream(input);
  std::FILE* listed = std::tmpfile();
  {
    pelk::Out listing(listed);
    const int32_t location = 0;
    auto reader = std::make_unique<Reader>(in, location);
    reader->listTo(listing);
    while (const char* t = reader->next()) {
      const TokenPlace at = reader->place();
      EXPECT_EQ(at.length, reader->tokenLength());
      EXPECT_EQ(t, reader->lastToken());
      std::string_view text;
      EXPECT_TRUE(reader->textOf(at.line, text));
      const std::string line(reader->lineText(), static_cast<std::size_t>(reader->lineLength()));
      EXPECT_EQ(text.data(), reader->lineText());
      r.tokens.push_back({std::string(t, static_cast<std::size_t>(reader->tokenLength())), at.line,
                          at.column, line, text.size()});
      EXPECT_EQ(std::string(t).size(), r.tokens.back().text.size()) << "a token ends with a NUL";
    }
    r.lastToken = reader->lastToken();
    if (!r.tokens.empty()) r.lastColumn = reader->place().column;
    r.lines = reader->lineNumber();
    EXPECT_FALSE(reader->failed());
  }
  r.listing = pelktest::contents(listed);
  std::fclose(listed);
  std::fclose(in);
  return r;
}

void expectAsModelled(const std::string& input, const std::string& what) {
  const Reading want = modelOf(input), got = readingOf(input);
  EXPECT_EQ(got.lines, want.lines) << what;
  EXPECT_EQ(got.listing, want.listing) << what;
  EXPECT_EQ(got.lastToken, want.lastToken) << what;
  EXPECT_EQ(got.lastColumn, want.lastColumn) << what;
  ASSERT_EQ(got.tokens.size(), want.tokens.size()) << what;
  for (std::size_t i = 0; i < want.tokens.size(); i++) {
    const Token &g = got.tokens[i], &w = want.tokens[i];
    EXPECT_EQ(g, w) << what << ": token " << i << " is " << g.text << " at " << g.line << ":"
                    << g.column << ", not " << w.text << " at " << w.line << ":" << w.column;
  }
}

// The model itself, on a line worked by hand.
TEST(Reader, ModelOfALine) {
  const Reading r = modelOf(std::string("ld r1\t#x;;y ;; z\r\n\0a", 20));
  const std::vector<Token> want = {{"LD", 1, 1, "ld r1\t#x;;y ;; z\r\n", 16},
                                   {"R1", 1, 4, "ld r1\t#x;;y ;; z\r\n", 16},
                                   {"#X;;Y", 1, 7, "ld r1\t#x;;y ;; z\r\n", 16},
                                   {"A", 2, 2, std::string("\0a", 2), 2}};
  EXPECT_EQ(r.tokens, want);
  EXPECT_EQ(r.listing, "   0 ld r1\t#x;;y ;; z\r\n   0 " + std::string("\0a", 2));
}

TEST(Reader, EmptyInput) {
  const Reading r = readingOf("");
  EXPECT_TRUE(r.tokens.empty());
  EXPECT_EQ(r.lines, 0);
  EXPECT_EQ(r.listing, "");
  EXPECT_EQ(r.lastToken, "");
}

// Tokens of every length up to 17 bytes after every indentation up to 16 bytes, and each
// separator between two of them: each token boundary falls at every byte of a word and on the
// boundaries between words.
TEST(Reader, TokensAndSeparatorsAtEveryOffset) {
  const std::string separators[] = {" ", "\t", std::string("\0", 1), "  ", " \t "};
  for (std::size_t indent = 0; indent <= 16; indent++) {
    for (std::size_t length = 1; length <= 17; length++) {
      for (const std::string& separator : separators) {
        const std::string token = std::string("aZ@[`{z~", 8).substr(0, length % 8) +
                                  std::string(length - length % 8, 'm');
        std::string input;
        for (std::size_t trailing = 0; trailing <= 9; trailing++)
          input += std::string(indent, ' ') + token + separator + "r" + std::to_string(length) +
                   std::string(trailing, ' ') + "\n";
        expectAsModelled(input, "indent " + std::to_string(indent) + ", token " + token);
      }
    }
  }
}

// The letters become upper case and nothing else changes: the bytes next to 'a', 'z', 'A' and
// 'Z', and every byte from 0x80 up, which would be letters if their top bit were ignored.
TEST(Reader, OnlyLowerCaseLettersChange) {
  std::string input = "`az{ @AZ[ 0x9 ~\x7f\n";
  for (int c = 0x80; c < 0x100; c++) {
    input += static_cast<char>(c);
    if (c % 7 == 0) input += c % 2 ? " " : "\n";
  }
  input += "\n";
  const Reading r = readingOf(input);
  ASSERT_GE(r.tokens.size(), 4u);
  EXPECT_EQ(r.tokens[0].text, "`AZ{");
  EXPECT_EQ(r.tokens[1].text, "@AZ[");
  expectAsModelled(input, "bytes around the letters and above 0x7f");
}

// A comment is a token ";;": at a line's start, after a token, at a word's end, and as the last
// bytes of the input; ";" within a token, or ";;" with more bytes, is a token.
TEST(Reader, Comments) {
  const std::string lines[] = {";; all of it\n",  "jr r1 ;; note\n",     "jr r1;;x\n",
                               ";;x jr r1\n",     "x;; jr\n",            ";;\n",
                               "abcdefg ;;\n",    "abcdef ;; r2\n",      "a;b ;;; ;; c\n",
                               "  ;;jr ;;\n",     "jr ;;\t r1\n",        std::string("jr\0;;\0x\n", 8)};
  for (const std::string& line : lines) expectAsModelled(line + "st r1 x\n", line);
  const Reading r = readingOf("jr r1\n;; last\n");
  EXPECT_EQ(r.lastToken, "R1");
  EXPECT_EQ(r.lines, 2);
  for (const char* end : {";;", "jr r1 ;;", "jr ;;r1", "x\n;;"}) expectAsModelled(end, end);
}

// Line ends: CR LF, a lone CR (within a line, before its end, at the input's end), a line feed
// alone, the last line without one; NUL bytes anywhere in a line, and the other control bytes,
// which are no separators.
TEST(Reader, LineEndsAndNulBytes) {
  const std::string inputs[] = {
      "jr r1\r\nst r2\r\n",       "jr r1\rst\n",          "jr\r r1\n",          "jr r1\r",
      "\r\n\r\n",                 "\n\n\njr\n",           "jr r1",              "jr r1 ",
      std::string("jr\0r1\n", 6), std::string("\0\0\n", 3), std::string("jr r1\0", 6),
      std::string("a\0b\0c\0d\0e\0f\0g\0h\0i\n", 18), "\t\tjr\t\n", "jr\x01r1 \x1f\n",
      "a\x0b\x0c\x0e\x19z\n", "x \x1f\n\x7f\n",
  };
  for (const std::string& input : inputs) expectAsModelled(input, input);
}

// Lines up to LINE_BUFFER - 1 bytes and longer are read in pieces of that many bytes; a token
// that a piece's end cuts is two tokens; a CR at a piece's end before the next piece's LF is the
// line end.
TEST(Reader, LongLinesInPieces) {
  const std::size_t piece = LINE_BUFFER - 1;
  for (std::size_t length : {piece - 2, piece - 1, piece, piece + 1, 2 * piece + 3}) {
    for (const char* tail : {"\n", "\r\n", "x\n", " \n"}) {
      const std::string blanks(length - std::string(tail).size() - 4, ' ');
      expectAsModelled("jr" + blanks + "r1" + tail + "st r2\n",
                       std::to_string(length) + " bytes, ending " + tail);
      expectAsModelled(std::string(length - 1, 'q') + tail + "st\n",
                       "one token of " + std::to_string(length) + " bytes");
    }
  }
  expectAsModelled(std::string(70, 'a') + " " + std::string(63, 'b') + "\n" +
                       std::string(64, 'c') + "\n",
                   "tokens longer than a short line");
  for (std::size_t length = 56; length <= 72; length++)
    expectAsModelled("jr " + std::string(length - 7, 'x') + " r1\n" + std::string(length - 1, 'y') +
                         "\n",
                     "lines of " + std::to_string(length) + " bytes");
}

// The input comes in blocks: a line at the end of a block, or one running across two, is read as
// any other, wherever the end of the block falls in it.
TEST(Reader, LinesAtTheEndOfABlock) {
  const std::string lines[] = {"jr r1\n", "add r1 r2 r3\r\n", "ld r11 g_0000000000000000001153 ;;\n",
                               "jr ;; r1\n", std::string("jr\0r1\n", 6)};
  for (const std::string& line : lines) {
    for (std::size_t cut = 0; cut <= line.size() + 9; cut++) {
      const std::size_t before = INPUT_BLOCK - line.size() + cut;
      std::string input(before % 80, 'x');
      while (input.size() < before) input += "\n" + std::string(79, 'y');
      input = input.substr(0, before - 1) + "\n" + line + line;
      expectAsModelled(input, "a block ends " + std::to_string(cut) + " bytes into " + line);
    }
  }
}

// The token taken last stays readable while further lines are read, including lines with no
// token, up to the end of the input.
TEST(Reader, LastTokenKeptOverLaterLines) {
  for (const char* input : {"jr r1\n\n;; x\n   \n", "abcdefghijklmnopqrstuvwxyz0123456789\n\n",
                            "x\n;;\n\n"})
    expectAsModelled(input, input);
}

// Each line is listed with the location counter as it stands when the line is read: the same
// address again, the next, steps across a digit's end, a smaller one, and addresses with a sign.
TEST(Reader, ListedAddresses) {
  const int32_t addresses[] = {-12, -11, -10, -1, 0, 0, 1, 9, 10, 13, 19, 20, 99, 100,
                               5,   1234, 9999, 10000, INT32_MAX, INT32_MIN, INT32_MIN, 7};
  std::string input, want;
  for (int32_t a : addresses) {
    input += "x\n";
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%4d ", a);
    want += std::string(prefix) + "x\n";
  }
  std::FILE* in = pelktest::textStream(input);
  std::FILE* listed = std::tmpfile();
  {
    pelk::Out listing(listed);
    int32_t location = 0;
    auto reader = std::make_unique<Reader>(in, location);
    reader->listTo(listing);
    for (int32_t a : addresses) {
      location = a;
      ASSERT_STREQ(reader->next(), "X");
    }
    EXPECT_EQ(reader->next(), nullptr);
  }
  EXPECT_EQ(pelktest::contents(listed), want);
  std::fclose(listed);
  std::fclose(in);
}

// A kept line and the trace of addresses share one test a line: each line read records the
// address it is listed with, while a line is kept and after, and a kept line's text stays
// readable until the line after it is kept in turn.
TEST(Reader, KeptLinesAndRecordedAddresses) {
  std::FILE* in = pelktest::textStream("a\n\nb c\r\n;; x\nd\n  e\n");
  std::FILE* listed = std::tmpfile();
  {
    pelk::Out listing(listed);
    int32_t location = 7;
    auto reader = std::make_unique<Reader>(in, location);
    reader->listTo(listing);
    std::vector<int> addresses;
    reader->recordAddressesIn(&addresses);
    std::string_view text;
    ASSERT_STREQ(reader->next(), "A");
    reader->keepLine(true);
    location = 8;
    ASSERT_STREQ(reader->next(), "B");  // reads lines 2 and 3: line 1 is kept
    ASSERT_TRUE(reader->textOf(1, text));
    EXPECT_EQ(text, "a");
    EXPECT_FALSE(reader->textOf(2, text));
    ASSERT_TRUE(reader->textOf(3, text));
    EXPECT_EQ(text, "b c");
    reader->keepLine(true);
    reader->keepLine(false);
    ASSERT_STREQ(reader->next(), "C");
    location = 9;
    ASSERT_STREQ(reader->next(), "D");  // line 3 is not kept: line 1 still is
    EXPECT_FALSE(reader->textOf(3, text));
    ASSERT_TRUE(reader->textOf(1, text));
    reader->keepLine(true);
    ASSERT_STREQ(reader->next(), "E");
    ASSERT_TRUE(reader->textOf(5, text));
    EXPECT_EQ(text, "d");
    EXPECT_EQ(reader->next(), nullptr);
    EXPECT_EQ(addresses, (std::vector<int>{7, 8, 8, 9, 9, 9}));
  }
  EXPECT_EQ(pelktest::contents(listed),
            "   7 a\n   8 \n   8 b c\r\n   9 ;; x\n   9 d\n   9   e\n");
  std::fclose(listed);
  std::fclose(in);
}

}  // namespace
}  // namespace kivasm
