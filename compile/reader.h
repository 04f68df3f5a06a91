// The source reader and tokeniser. The whole source is read into one buffer, followed by the end
// marker and a NUL, and handed out one token at a time.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "common/contract.h"

namespace pelkc {

class Warnings;

constexpr int SOURCE_BUFFER = 50000;           // the source, its end marker and a NUL
constexpr int MAX_SOURCE = SOURCE_BUFFER - 2;  // the longest source read
constexpr int NAME_FIELD = pelk::SOURCE_NAME_LENGTH + 1;  // a token or a name and its NUL
constexpr char END_MARKER = 127;               // stored right after the last character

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
  // Carriage returns and NUL bytes met in tokens are reported to `warnings`.
  explicit Reader(Warnings& warnings) : warnings_(warnings) {}

  // Fills the buffer from `in`. A source longer than MAX_SOURCE characters, or one that cannot be
  // read, is an error.
  void read(std::FILE* in);

  // Reads the next token. At the end of the source the token is the end marker alone, as often as
  // it is asked for; nothing past the end is ever read.
  void tokenise();

  const char* token() const { return token_.data(); }
  // The last token is the end marker met at the end of the source (not a byte 127 within it).
  bool atEnd() const { return atEnd_; }
  int line() const { return line_; }

  // Where the last token stands in the source, for messages that quote it later.
  int tokenStart() const { return tokenStart_; }
  int tokenLength() const { return tokenLength_; }
  // The length as a message shows it: without the end marker that a token running up to the end
  // of the source takes on.
  int shownLength() const {
    return tokenStart_ + tokenLength_ > end_ ? end_ - tokenStart_ : tokenLength_;
  }
  const char* source() const { return source_.data(); }

 private:
  int skipBlanks(int pos);
  void noteOddBytes(int start, int length);
  // The index of the first carriage return from `from` on, or end_.
  int findReturn(int from) const;

  Warnings& warnings_;
  std::array<char, SOURCE_BUFFER> source_{};
  int end_ = 0;       // the index of the end marker: the number of source characters
  int next_ = 0;      // the first character not yet consumed
  int line_ = 1;      // the line of the most recent token
  bool atEnd_ = false;
  int tokenStart_ = 0;
  int tokenLength_ = 0;
  int nextReturn_ = 0;  // the first carriage return not yet passed; end_ once one is reported
  bool sawNul_ = false; // a token that begins with a NUL byte has been reported
  std::array<char, NAME_FIELD> token_{};
};

}  // namespace pelkc
