// The line reader: hands out the tokens of the assembly text one by one, upper-cased, and writes
// every line it reads to the listing, numbered with the location counter.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "assembler/text.h"
#include "common/contract.h"

namespace kivasm {

// Size of a line buffer; a line is read in pieces of at most LINE_BUFFER - 1 bytes.
constexpr int LINE_BUFFER = pelk::ASSEMBLER_LINE_BUFFER;
// The input is read ahead in blocks of this many bytes.
constexpr int INPUT_BLOCK = 16384;
// The listing shows the location counter right-aligned in this many columns, then a blank.
constexpr int LOCATION_COLUMNS = 4;

class Reader {
 public:
  // location is the location counter the listing shows; it belongs to the caller.
  Reader(std::FILE* in, const int32_t& location) : in_(in), location_(location) {}

  // Where the listing goes; set before the first token is taken.
  void listTo(TextOutput& listing) { listing_ = &listing; }

  // The next token, upper-cased, inside the line buffer (valid until the next line is read), or
  // nullptr at the end of the input. A token ";;" and the rest of its line are skipped. Tokens
  // are separated by blanks, tabs, line feeds, NUL bytes, and a carriage return before the line
  // feed.
  const char* next();
  // Length of the token next returned last.
  int tokenLength() const { return tokenLength_; }
  // The token next returned last, kept when later lines are read; "" before the first.
  const char* lastToken() const { return lastToken_; }

  // Number of lines (pieces) read so far: the number of the line the last token stands on.
  int32_t lineNumber() const { return lineNumber_; }
  // The last line read, exactly as read (NUL bytes included), and its length. It stays in the
  // listing's buffer until the next line is read.
  const char* lineText() const { return lineText_; }
  int lineLength() const { return lineLength_; }
  // Whether reading the input failed (rather than met its end).
  bool failed() const { return std::ferror(in_) != 0; }

 private:
  bool readLine();
  bool fill();
  char* cutToken();

  std::FILE* in_;
  TextOutput* listing_ = nullptr;
  const int32_t& location_;
  std::array<char, INPUT_BLOCK> block_;  // input read ahead: bytes blockPos_ to blockEnd_ - 1
  std::size_t blockPos_ = 0;
  std::size_t blockEnd_ = 0;
  std::array<char, LINE_BUFFER> line_{};  // working copy of the line: tokens are cut out in place
  // A listing entry: the location counter and a blank (at most PREFIX characters), then the line
  // exactly as read, which is lineText.
  static constexpr int PREFIX = NUMBER_TEXT + 1;
  static_assert(LOCATION_COLUMNS <= NUMBER_TEXT && PREFIX + LINE_BUFFER <= TextOutput::MOST);
  const char* lineText_ = "";
  int lineLength_ = 0;
  int length_ = 0;  // bytes in line_
  int pos_ = 0;     // where the next token search starts
  int tokenLength_ = 0;
  char* token_ = nullptr;  // the current token, or none
  const char* lastToken_ = "";
  std::array<char, LINE_BUFFER> keptToken_{};  // lastToken, once its line is gone
  int32_t lineNumber_ = 0;
};

// Whether the token begins with ".": a section command.
bool isCommand(const char* token);
// Whether s is an optional sign followed by digits only (the empty text included).
bool isNumber(const char* s);
// The decimal value of the sign and digits that begin s (0 when there are none) into v; false when
// it lies outside the 32-bit signed range.
bool parseDecimal(const char* s, int32_t& v);

}  // namespace kivasm
