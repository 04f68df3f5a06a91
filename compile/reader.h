// The source reader and tokeniser. The whole source is read into one buffer, followed by the end
// marker and a NUL, and handed out one token at a time.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "common/contract.h"

namespace pelkc {

constexpr int MAXFIN = 50000;        // the source buffer: at most MAXFIN - 2 characters of source
constexpr int NAMELEN = pelk::SOURCE_NAME_LENGTH + 1;  // a token or a name and its NUL
constexpr char EOF_CHAR = 127;       // the end marker, stored right after the last character

// Character classes. Specials always form a token of one character; blanks (";" starts a comment)
// are skipped between tokens; delimiters end a token that began with any other character.
bool isSpecial(unsigned char c);
bool isBlank(unsigned char c);
bool isDelimiter(unsigned char c);

// An optional "-" followed by nothing but digits (the lone "-" included).
bool isNumber(const char* s);
// An optional sign, then the digits up to the first non-digit; anything else gives 0. Computed
// modulo 2^32, so the low 24 bits that an atom keeps are exact for any length of digits.
std::uint32_t toNumber(const char* s);

class Reader {
 public:
  // Fills the buffer from `in`. A source longer than MAXFIN - 2 characters, or one that cannot be
  // read, is an error.
  void readinfile(std::FILE* in);

  // Reads the next token. At the end of the source the token is the end marker alone, as often as
  // it is asked for; nothing past the end is ever read.
  void tokenise();

  const char* token() const { return token_.data(); }
  // The last token is the end marker met at the end of the source (not a byte 127 within it).
  bool atEnd() const { return atEnd_; }
  int line() const { return line_; }

 private:
  int skipblank(int pos);

  std::array<char, MAXFIN> inbuf_{};
  int end_ = 0;    // the index of the end marker: the number of source characters
  int cp_ = 0;     // the first character not yet consumed
  int line_ = 1;   // the line of the most recent token
  bool atEnd_ = false;
  std::array<char, NAMELEN> token_{};
};

}  // namespace pelkc
