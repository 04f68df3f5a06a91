#include "compile/reader.h"

#include <algorithm>
#include <cstring>

#include "compile/error.h"

namespace pelkc {

bool isSpecial(unsigned char c) { return c == '(' || c == ')' || c == 0xFF; }

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == ';'; }

bool isDelimiter(unsigned char c) {
  return c == '(' || c == ')' || c == ' ' || c == '\t' || c == '\n';
}

static bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isNumber(const char* s) {
  if (*s == '-') ++s;
  while (isDigit(*s)) ++s;
  return *s == '\0';
}

std::uint32_t toNumber(const char* s) {
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  std::uint32_t value = 0;
  for (; isDigit(*s); ++s) value = value * 10 + static_cast<std::uint32_t>(*s - '0');
  return negative ? 0u - value : value;
}

void Reader::readinfile(std::FILE* in) {
  // One character more than fits tells a source that is too long from one that just fits.
  const std::size_t n = std::fread(inbuf_.data(), 1, MAXFIN - 1, in);
  line_ = 1;
  if (std::ferror(in)) error("cannot read source");
  if (n > MAXFIN - 2) {
    line_ += static_cast<int>(std::count(inbuf_.begin(), inbuf_.begin() + (MAXFIN - 2), '\n'));
    error("source too long");
  }
  end_ = static_cast<int>(n);
  inbuf_[n] = EOF_CHAR;
  inbuf_[n + 1] = '\0';
  cp_ = 0;
}

// Skips blanks and comments, counting line feeds. A comment runs to the next line feed or, on a
// last line without one, to the end of the source.
int Reader::skipblank(int pos) {
  while (pos < end_ && isBlank(static_cast<unsigned char>(inbuf_[pos]))) {
    if (inbuf_[pos] == ';') {
      while (pos < end_ && inbuf_[pos] != '\n') ++pos;
      if (pos == end_) break;
    }
    if (inbuf_[pos] == '\n') ++line_;
    ++pos;
  }
  return pos;
}

void Reader::tokenise() {
  cp_ = skipblank(cp_);
  atEnd_ = cp_ >= end_;
  if (atEnd_) {
    cp_ = end_;
    token_[0] = EOF_CHAR;
    token_[1] = '\0';
    return;
  }
  // The first character is taken whatever it is. A token that runs up to the end takes the end
  // marker as its last character; the NUL after the marker stops the scan.
  const char* start = &inbuf_[cp_];
  int len = 1;
  if (!isSpecial(static_cast<unsigned char>(start[0]))) {
    while (start[len] != '\0' && !isDelimiter(static_cast<unsigned char>(start[len]))) ++len;
  }
  if (len >= NAMELEN) error("token too long");
  std::memcpy(token_.data(), start, len);
  token_[len] = '\0';
  cp_ += len;
}

}  // namespace pelkc
