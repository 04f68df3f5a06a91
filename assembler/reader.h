// The line reader: hands out the tokens of the assembly text one by one, upper-cased, and writes
// every line it reads to the listing, numbered with the location counter.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

namespace kivasm {

// Size of a line buffer; a line is read in pieces of at most MXBUF - 1 bytes.
constexpr int MXBUF = 2000;
// The input is read ahead in blocks of this many bytes.
constexpr int INBLOCK = 16384;

class Reader {
 public:
  // loc is the location counter the listing shows; it belongs to the caller.
  Reader(std::FILE* in, std::FILE* listing, const int32_t& loc)
      : in_(in), fl_(listing), loc_(loc) {}

  // The next token, upper-cased, inside the line buffer (valid until the next line is read), or
  // nullptr at the end of the input. A token ";;" and the rest of its line are skipped.
  const char* tok();
  // Length of the token tok returned last.
  int toklen() const { return toklen_; }

  // Number of lines (pieces) read so far.
  int32_t lineno() const { return lineno_; }
  // The last line read, exactly as read (NUL bytes included), and its length.
  const char* ebuf() const { return &entry_[numlen_]; }
  int elen() const { return elen_; }
  // Whether reading the input failed (rather than met its end).
  bool failed() const { return std::ferror(in_) != 0; }

 private:
  bool readLine();
  bool fill();
  char* nextToken();

  std::FILE* in_;
  std::array<char, INBLOCK> block_;  // input read ahead: bytes pos_in_ to len_in_ - 1 are unread
  std::size_t pos_in_ = 0;
  std::size_t len_in_ = 0;
  std::FILE* fl_;
  const int32_t& loc_;
  std::array<char, MXBUF> ibuf_{};  // working copy of the line: tokens are cut out of it in place
  // The listing entry of the last line, written in one piece: the location counter right-aligned
  // in four columns and a blank (at most NUMLEN characters), then the line exactly as read, which
  // is ebuf.
  static constexpr int NUMLEN = 12;
  std::array<char, NUMLEN + MXBUF> entry_{};
  int numlen_ = 0;  // length of the number part
  int len_ = 0;     // bytes in ibuf_
  int elen_ = 0;    // bytes in ebuf
  int pos_ = 0;     // where the next token search starts
  int toklen_ = 0;
  char* cp_ = nullptr;  // the current token, or none
  int32_t lineno_ = 0;
};

// 1 when the token begins with ".".
int iscmd(const char* w);
// 1 when s is an optional sign followed by digits only (the empty text included).
int isnumber(const char* s);
// The decimal value of the sign and digits that begin s (0 when there are none) into v; false when
// it lies outside the 32-bit signed range.
bool decimal(const char* s, int32_t& v);

}  // namespace kivasm
