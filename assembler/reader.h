// The line reader: hands out the tokens of the assembly text one by one, upper-cased, and writes
// every line it reads to the listing, numbered with the location counter.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "common/contract.h"
#include "common/out.h"

namespace kivasm {

// Size of a line buffer; a line is read in pieces of at most LINE_BUFFER - 1 bytes.
constexpr int LINE_BUFFER = pelk::ASSEMBLER_LINE_BUFFER;
// The input is read ahead in blocks of this many bytes: a page, so that the block costs a run few
// pages of its own, while a read still takes in some hundred lines.
constexpr int INPUT_BLOCK = 4096;
// The listing shows the location counter right-aligned in this many columns, then a blank.
constexpr int LOCATION_COLUMNS = 4;

// Where a token stands: its line (counting from 1; each piece of a long line counts as a line),
// its column in bytes from 1 in the line as read, and its length in bytes.
struct TokenPlace {
  int64_t line = 0;
  int column = 0;
  int length = 0;
};

class Reader {
 public:
  // location is the location counter the listing shows; it belongs to the caller.
  Reader(std::FILE* in, const int32_t& location) : in_(in), location_(location) {
    line_ = lines_[0].data();
    otherLine_ = lines_[1].data();
  }

  // Where the listing goes; set before the first token is taken.
  void listTo(pelk::Out& listing) { listing_ = &listing; }
  // Records, for each line read from now on, the location counter the listing shows for it.
  void recordAddressesIn(std::vector<int>* addresses) {
    addresses_ = addresses;
    lineNotes_ = keepLine_ || addresses_;
  }

  // The next token, upper-cased, inside a line buffer, or nullptr at the end of the input. The
  // lines that hold tokens take two buffers in turn, so a token is valid until the second such
  // line after its own is read. A token ";;" and the rest of its line are skipped. Tokens
  // are separated by blanks, tabs, line feeds, NUL bytes, and a carriage return before the line
  // feed.
  const char* next() {
    if (tokenStarts_ == 0) return nextListed();
    return nextMarked();
  }
  // Length of the token next returned last.
  int tokenLength() const { return lastTokenLength_; }
  // Where the token next returned last stands (while its line is the line read last).
  TokenPlace place() const { return placeOf(lastToken_, lastTokenLength_); }
  // Where text of that length stands, which lies in a token of the line read last.
  TokenPlace placeOf(const char* text, int length) const {
    return {lineNumber_, static_cast<int>(text - line_) + 1, length};
  }
  // The token next returned last, kept when later lines are read; "" before the first.
  const char* lastToken() const { return lastToken_; }

  // Number of lines (pieces) read so far: the number of the line the last token stands on.
  int64_t lineNumber() const { return lineNumber_; }
  // The last line read, exactly as read (NUL bytes and line end included), and its length. It
  // stays in the listing's buffer until the next line is read or the listing is closed.
  const char* lineText() const { return lineText_; }
  int lineLength() const { return lineLength_; }
  // The text of a line as read, without its line end (a line feed, and a carriage return before
  // it), while it is the line read last or the line kept; false for any other line.
  bool textOf(int64_t line, std::string_view& text) const;
  // Keeps the text of the line read last when the next line is read, so that a message can still
  // show it; until keepLine(false), or until it has been kept.
  void keepLine(bool keep) {
    keepLine_ = keep;
    lineNotes_ = keepLine_ || addresses_;
  }

  // Whether reading the input failed (rather than met its end), and the system's reason.
  bool failed() const { return std::ferror(in_) != 0; }
  int readError() const { return readError_; }

 private:
  // The next token of a line whose tokens are marked in tokenStarts_ and tokenEnds_.
  const char* nextMarked() {
    const int start = std::countr_zero(tokenStarts_);
    // A token marked has its end marked, at bit 63 at the most: the top bit changes nothing and
    // spares the test for 0.
    const int end = std::countr_zero(tokenEnds_ | uint64_t{1} << 63);
    tokenStarts_ &= tokenStarts_ - 1;
    tokenEnds_ &= tokenEnds_ - 1;
    return take(start, end - start);
  }
  const char* take(int start, int length) {
    lastToken_ = &line_[static_cast<std::size_t>(start)];
    lastTokenLength_ = length;
    return lastToken_;
  }
  const char* nextListed();
  [[gnu::always_inline]] bool readTokenLine();
  bool readLine();
  void noteLine();
  char* listPrefix();
  int cutShortLine(char* text);
  int readPiece(char* text);
  bool fill();
  int textLength() const;
  void cutTokens(const char* text, int end);

  std::FILE* in_;
  pelk::Out* listing_ = nullptr;
  const int32_t& location_;
  std::vector<int>* addresses_ = nullptr;
  // Where block_ holds the input read ahead.
  std::size_t blockPos_ = 0;
  std::size_t blockEnd_ = 0;
  int readError_ = 0;
  // A line buffer reaches this far past its last byte, so that a token's bytes may be read a word
  // at a time.
  static constexpr int TOKEN_READ_AHEAD = 32;
  // A listing entry: the location counter and a blank (at most PREFIX characters), then the line
  // exactly as read, which is lineText.
  static constexpr int PREFIX = pelk::DECIMAL_LENGTH + 1;
  // A listing entry's room: a short line's words, which may run on past its end, stay within
  // SHORT_LINE bytes of its text.
  static constexpr int ENTRY_ROOM = PREFIX + LINE_BUFFER;
  static_assert(LOCATION_COLUMNS <= pelk::DECIMAL_LENGTH && ENTRY_ROOM <= pelk::Out::MOST_ROOM);
  // The prefix of the location counter listed last, its length with the blank, and how far its
  // last digit may rise (0 for an address with a sign).
  int64_t prefixLocation_ = INT64_MIN;  // none yet: no location counter has this value
  std::array<char, PREFIX> prefix_{};
  int prefixLength_ = 0;
  uint64_t digitRoom_ = 0;
  const char* lineText_ = "";
  int lineLength_ = 0;
  bool crlf_ = false;  // whether the line ends in a carriage return and a line feed
  // A short line's tokens, one bit a byte of line_: where each begins, and the byte just past it.
  // The tokens that are left to take; the line's tokens are listed in tokens_ instead when it is
  // not short.
  static constexpr int SHORT_LINE = 64;
  uint64_t tokenStarts_ = 0;
  uint64_t tokenEnds_ = 0;
  int tokenCount_ = 0;
  int nextToken_ = 0;  // the one next returns next
  const char* lastToken_ = "";
  int lastTokenLength_ = 0;
  int64_t lineNumber_ = 0;
  bool keepLine_ = false;
  bool lineNotes_ = false;  // keepLine_ or addresses_: whether noteLine has work
  int64_t keptLineNumber_ = 0;  // 0: none kept
  int keptLength_ = 0;
  // The line read last, and where the next line with a token goes: the two of lines_ (below, with
  // the large arrays), set by the constructor.
  char* line_;
  char* otherLine_;
  // The large arrays last, each touched only as far as it is used: first those every run uses.
  // The tokens of a line, each at its column and ended with a NUL; the other bytes may hold
  // anything. Two buffers, which the lines that hold tokens take in turn: the
  // token taken last stays where it is while the next lines are read into the other. (Not
  // cleared: a run touches only what it writes.)
  static_assert(SHORT_LINE <= LINE_BUFFER);
  std::array<std::array<char, LINE_BUFFER + TOKEN_READ_AHEAD>, 2> lines_;
  // Input read ahead: bytes blockPos_ to blockEnd_ - 1, then a word of NUL bytes, which a read
  // of the block a word at a time may take in, and which stops it.
  static constexpr int BLOCK_END_BYTES = 8;
  std::array<char, INPUT_BLOCK + BLOCK_END_BYTES> block_;
  // Only some runs use these. The tokens of any other line before any comment, where they begin
  // and their lengths: a token and the separator after it take two bytes or more.
  struct LineToken {
    uint16_t start, length;
  };
  static_assert(LINE_BUFFER <= UINT16_MAX);
  std::array<LineToken, LINE_BUFFER / 2> tokens_;
  std::array<char, LINE_BUFFER> keptLine_;
};

// The column just past the last token on line from column on, a comment left out: the extent of
// the statement that begins there when nothing after it on the line belongs to another.
int tokensEnd(std::string_view line, int column);
// Whether the token begins with ".": a section command.
inline bool isCommand(const char* token) { return token[0] == '.'; }

}  // namespace kivasm
