// The source reader and tokeniser. The whole source is read into one buffer, followed by the end
// marker and a NUL, and handed out one token at a time, each with its place: line, column and
// length.
#pragma once

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/contract.h"
#include "common/words.h"

namespace pelkc {

constexpr int SOURCE_BUFFER = 50000;           // the source, its end marker and a NUL
constexpr int MAX_SOURCE = SOURCE_BUFFER - 2;  // the longest source read
constexpr int NAME_FIELD = pelk::SOURCE_NAME_LENGTH + 1;  // a token or a name and its NUL
constexpr char END_MARKER = 127;               // stored right after the last character

// The tokeniser reads the source a word of eight bytes at a time: a name field's worth of words
// from a token's first byte, or a word from any byte up to the NUL. Zero bytes after the NUL
// keep every such word within the buffer and defined.
constexpr int WORD = sizeof(std::uint64_t);  // a word of common/words.h
constexpr int FIELD_WORDS = (NAME_FIELD + WORD - 1) / WORD;
constexpr int SOURCE_PADDING = FIELD_WORDS * WORD;

// Character classes. Specials always form a token of one character; blanks are skipped between
// tokens (a ";" after them starts a comment); delimiters end a token that began with any other
// character, and so does a NUL byte. Where a token may begin, a ";", a NUL byte, the end marker and
// the one special that is no bracket need a closer look (ODD_START): a comment, an odd byte, the
// end of the source, a 0xFF.
namespace character {
constexpr unsigned char SPECIAL = 1, BLANK = 2, DELIMITER = 4, ENDS_TOKEN = 8, ODD_START = 16,
                        NUMBER_START = 32;  // what a number begins with, its end (NUL) included
// A table: each byte's classes are found with one load, not a chain of comparisons.
constexpr auto CLASSES = [] {
  std::array<unsigned char, 256> classes{};
  for (unsigned char c : {'(', ')', '\xFF'}) classes[c] |= SPECIAL;
  for (unsigned char c : {' ', '\t', '\n'}) classes[c] |= BLANK;
  for (unsigned char c : {'(', ')', ' ', '\t', '\n'}) classes[c] |= DELIMITER | ENDS_TOKEN;
  classes[0] |= ENDS_TOKEN | ODD_START;
  classes[static_cast<unsigned char>(END_MARKER)] |= ODD_START;
  classes[';'] |= ODD_START;
  classes[0xFF] |= ODD_START;
  for (unsigned char c : {'-', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '\0'})
    classes[c] |= NUMBER_START;
  return classes;
}();
// Every byte that ends a token is below this one, so a word with no byte below it holds no end.
constexpr unsigned char TOKEN_ENDS_BELOW = ')' + 1;
static_assert([] {
  for (int c = TOKEN_ENDS_BELOW; c < 256; ++c)
    if (CLASSES[static_cast<std::size_t>(c)] & ENDS_TOKEN) return false;
  return true;
}());
inline bool is(unsigned char c, unsigned char kind) { return (CLASSES[c] & kind) != 0; }
}  // namespace character

// Words of source bytes: common/words.h, and what the tokeniser needs beside it.
namespace word {
using pelk::word::at;
using pelk::word::bytesBelow;
using pelk::word::EACH_BYTE;
using pelk::word::firstFlagged;
using pelk::word::firstBytes;
// The spaces from p on, as a line's indentation has them.
inline int spacesAt(const char* p) {
  int n = 0;
  std::uint64_t other;
  while ((other = at(p + n) ^ (EACH_BYTE * ' ')) == 0) n += WORD;
  return n + std::countr_zero(other) / 8;
}
}  // namespace word

inline bool isSpecial(unsigned char c) { return character::is(c, character::SPECIAL); }
inline bool isBlank(unsigned char c) { return character::is(c, character::BLANK); }
inline bool isDelimiter(unsigned char c) { return character::is(c, character::DELIMITER); }

// An optional "-" followed by nothing but digits (the lone "-" included). Inline: the parser
// asks it of every operand, and the first byte of most, a name's, settles it.
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isNumber(const char* s) {
  if (!character::is(static_cast<unsigned char>(*s), character::NUMBER_START)) return false;
  if (*s == '-') ++s;
  while (isDigit(*s)) ++s;
  return *s == '\0';
}
// An optional sign, then the digits up to the first non-digit; anything else gives 0. Computed
// modulo 2^32, so the low 24 bits that an atom keeps are exact for any length of digits.
std::uint32_t toNumber(const char* s);

// Where a token or a form stands in the source: its first byte, that byte's line and column
// (counted from 1, the column in bytes) and its length in bytes. Line 0: no place in the source.
// No member has an initializer, so the large arrays that hold spots cost nothing until written;
// Spot{} is all zeros.
struct Spot {
  int offset;
  int line;
  int column;
  int length;
};

// A Spot in half the room, for the tables that keep places for every name: in a source of at most
// SOURCE_BUFFER bytes, each of its numbers fits in 16 bits.
struct CompactSpot {
  static_assert(SOURCE_BUFFER <= UINT16_MAX);
  std::uint16_t offset;
  std::uint16_t line;
  std::uint16_t column;
  std::uint16_t length;

  CompactSpot() = default;
  CompactSpot(const Spot& s)
      : offset(static_cast<std::uint16_t>(s.offset)),
        line(static_cast<std::uint16_t>(s.line)),
        column(static_cast<std::uint16_t>(s.column)),
        length(static_cast<std::uint16_t>(s.length)) {}
  operator Spot() const { return {offset, line, column, length}; }
};

// A position while the source is scanned: the next byte, its line and where that line begins.
struct Cursor {
  int next = 0;
  int line = 1;
  int lineStart = 0;
};

// The token rules, over a source that holds `end` characters followed by the end marker and a NUL.
// skipBlanks moves past blanks and comments (a comment runs to the next line feed or, on a last
// line without one, to the end) and counts the lines it passes; tokenLength measures the token
// that begins at `start`: a special character alone, any other first character up to the next
// delimiter or NUL (a token that runs up to the end takes the end marker as its last character).
// The end marker is no blank, so the scan for blanks stops at the end without a test of its own.
// The source is followed by zero bytes (SOURCE_PADDING), so words may be read up to the end.
//
// passBlanks returns the first byte from `pos` on that is no blank, and counts the lines it
// passes: the one space that most often stands between two tokens is passed with one comparison,
// and the spaces that indent a line a word at a time. skipToComment moves past the blanks up to
// the next comment or token and tells whether a comment is next. Neither calls anything.
inline int passBlanks(const char* source, int pos, Cursor& at) {
  if (source[pos] == ' ') ++pos;
  for (unsigned char c; isBlank(c = static_cast<unsigned char>(source[pos])); ++pos) {
    if (c == '\n') {
      ++at.line;
      at.lineStart = pos + 1;
      pos += word::spacesAt(source + pos + 1);
    }
  }
  return pos;
}
inline bool skipToComment(const char* source, Cursor& at) {
  at.next = passBlanks(source, at.next, at);
  return source[at.next] == ';';
}
// A comment's end: its line feed, or the end of the source.
inline int commentEnd(const char* source, int end, int pos) {
  const void* lineEnd = std::memchr(source + pos, '\n', static_cast<std::size_t>(end - pos));
  return lineEnd ? static_cast<int>(static_cast<const char*>(lineEnd) - source) : end;
}
inline void skipBlanks(const char* source, int end, Cursor& at) {
  while (skipToComment(source, at)) at.next = commentEnd(source, end, at.next);
}

inline bool endsToken(char c) {
  return character::is(static_cast<unsigned char>(c), character::ENDS_TOKEN);
}
// The bytes from `p` up to the first that ends a token.
inline int runLength(const char* p) {
  int n = 0;
  while (!endsToken(p[n])) ++n;
  return n;
}
inline int tokenLength(const char* start) {
  return isSpecial(static_cast<unsigned char>(start[0])) ? 1 : 1 + runLength(start + 1);
}

class Reader {
 public:
  // Fills the buffer from `in`. A source longer than MAX_SOURCE characters, or one that cannot be
  // read, is an error.
  void read(std::FILE* in);

  // Reads the next token and tells whether it is a plain one: not the end of the source, and
  // holding no odd bytes (below). At the end of the source the token is the end marker alone, as
  // often as it is asked for; nothing past the end is ever taken into a token.
  bool tokenise();

  // The token, zero-padded to NAME_FIELD bytes, as the symbol table holds its names.
  const char* token() const { return token_.data(); }
  // Whether the token is a bracket, and which.
  bool isOpen() const { return bracket_ == '('; }
  bool isClose() const { return bracket_ == ')'; }
  bool isBracket() const { return bracket_ != 0; }
  // The last token is the end marker met at the end of the source (not a byte 127 within it).
  bool atEnd() const { return atEnd_; }
  int line() const { return at_.line; }

  // Where the last token stands. Its length is as a message shows it: without the end marker that
  // a token running up to the end of the source takes on (so 0 for the end itself).
  Spot spot() const {
    return {tokenStart_, at_.line, tokenStart_ - at_.lineStart + 1,
            tokenStart_ + tokenLength_ > end_ ? end_ - tokenStart_ : tokenLength_};
  }
  // The token's bytes in the source, all of them: a NUL within them ends token() early.
  int tokenStart() const { return tokenStart_; }
  int tokenLength() const { return tokenLength_; }

  // What the last token holds that a writer of the source may not expect, each told once a run:
  // the first carriage return met in a token (-1: none in this token), and whether it stands before
  // a line feed; whether this is the first token to begin with a NUL byte.
  bool oddBytes() const { return odd_; }
  int carriageReturn() const { return returnAt_; }
  bool returnEndsLine() const { return returnEndsLine_; }
  bool beginsWithNul() const { return beginsWithNul_; }

  const char* source() const { return source_.data(); }
  // The number of source characters: the end marker stands there.
  int end() const { return end_; }
  // The text of the line that holds the byte at `offset`, without its line feed and a carriage
  // return before it.
  std::string_view lineText(int offset) const;
  // The place of `length` bytes from `offset`, found by counting lines from the start.
  Spot locate(int offset, int length) const;
  // The place just past the last character that is not a line feed: where the source ends.
  Spot endOfText() const;

 private:
  // Moves past the comment that is next and the blanks and comments after it, then reads the
  // token. Kept out of tokenise(), so that the search for a comment's end (a call) stays out of it.
  [[gnu::noinline]] bool tokeniseAfterComment();
  // Reads the token that begins at `start`, whose byte is `first`: a bracket, or a name or number
  // that a delimiter ends within the name field, a word of the source at a time. Any other token
  // (the end, an odd byte, a token too long) is read a byte at a time by readTokenSlowly.
  bool readToken(int start, unsigned char first);
  bool readPlainToken(int start, unsigned char first);
  [[gnu::noinline]] bool readOddStart(int start);
  [[gnu::noinline]] bool readLongToken(int start);
  [[gnu::noinline]] bool readTokenSlowly(int start);
  bool tokenRead(int start, int length);
  void setField(std::uint64_t first);
  [[noreturn]] void tooLong() const;
  // Whether the token is free of odd bytes, found out.
  [[gnu::noinline]] bool noteOddBytes(int start, int length);
  // The index of the first carriage return from `from` on, or NO_RETURN.
  int findReturn(int from) const;
  static constexpr int NO_RETURN = INT_MAX;

  int end_ = 0;       // the index of the end marker: the number of source characters
  Cursor at_;         // the first character not yet consumed; its line is the last token's
  bool atEnd_ = false;
  char bracket_ = 0;  // '(' or ')' when the token is one, otherwise 0
  int tokenStart_ = 0;
  int tokenLength_ = 0;
  bool odd_ = false;
  int returnAt_ = -1;
  bool returnEndsLine_ = false;
  bool beginsWithNul_ = false;
  // The first carriage return not yet passed; NO_RETURN when there is none, or once one is
  // reported.
  int nextReturn_ = 0;
  bool sawNul_ = false; // a token that begins with a NUL byte has been reported
  // The line lineText() found last: its first byte and the line feed (or end) after it.
  mutable int lastLineBegin_ = 0;
  mutable int lastLineEnd_ = -1;
  // Zero-padded, and written a word at a time.
  alignas(WORD) std::array<char, FIELD_WORDS * WORD> token_{};
  // Only the bytes up to the padding after the end marker's NUL are ever read: the rest is not
  // cleared. It comes last, so that the fields above share a page with what comes before.
  std::array<char, SOURCE_BUFFER + SOURCE_PADDING> source_;
};

// The steps of tokenise(), inline: the parser reads every token through them.

// Most tokens are a bracket or a name or number of less than a word: their end is found in the
// word at their first byte, and their field is that word with the bytes from the end on cleared.
// The first byte begins the token whatever it is, so the end is looked for after it. A byte
// flagged that does not end the token leaves it to the byte-wise reading.
[[gnu::always_inline]] inline bool Reader::readToken(int start, unsigned char first) {
  if (character::is(first, character::ODD_START)) return readOddStart(start);
  return readPlainToken(start, first);
}

// The same for a token whose first byte is no odd start.
[[gnu::always_inline]] inline bool Reader::readPlainToken(int start, unsigned char first) {
  const char* const text = &source_[static_cast<std::size_t>(start)];
  if (isSpecial(first)) {  // a bracket
    setField(first);
    bracket_ = static_cast<char>(first);
    return tokenRead(start, 1);
  }
  const std::uint64_t w = word::at(text);
  const std::uint64_t flags = word::bytesBelow(w, character::TOKEN_ENDS_BELOW) & ~0x80ull;
  if (flags == 0) return readLongToken(start);
  const int length = word::firstFlagged(flags);
  if (!endsToken(text[length])) return readTokenSlowly(start);
  setField(word::firstBytes(w, length));
  bracket_ = 0;
  return tokenRead(start, length);
}

// The token of `length` bytes at `start` is in the field.
[[gnu::always_inline]] inline bool Reader::tokenRead(int start, int length) {
  odd_ = false;
  tokenStart_ = start;
  tokenLength_ = length;
  at_.next = start + length;
  if (nextReturn_ < at_.next) return noteOddBytes(start, length);
  return true;
}

// The field holds the word's bytes and zeros after them.
inline void Reader::setField(std::uint64_t first) {
  constexpr std::uint64_t zero = 0;
  std::memcpy(token_.data(), &first, WORD);
  for (int k = 1; k < FIELD_WORDS; ++k)
    std::memcpy(&token_[static_cast<std::size_t>(k * WORD)], &zero, WORD);
}

// Where no comment comes before a plain token, nothing is called, so that the common path keeps no
// registers of its own. The byte after a token is most often a bracket, a name's first byte or
// one space before one: only other blanks are left to passBlanks, and one look at the byte's
// classes tells that neither more blanks nor an odd start come first.
[[gnu::always_inline]] inline bool Reader::tokenise() {
  const char* const source = source_.data();
  int start = at_.next;
  auto first = static_cast<unsigned char>(source[start]);
  if (first == ' ') first = static_cast<unsigned char>(source[++start]);
  if (character::is(first, character::BLANK | character::ODD_START)) [[unlikely]] {
    if (isBlank(first)) {
      start = passBlanks(source, start, at_);
      first = static_cast<unsigned char>(source[start]);
    }
    return readToken(start, first);
  }
  return readPlainToken(start, first);
}

}  // namespace pelkc
