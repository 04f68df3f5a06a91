#include "compile/reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "compile/error.h"
#include "compile/warnings.h"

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

void Reader::read(std::FILE* in) {
  // One character more than fits tells a source that is too long from one that just fits.
  const std::size_t n = std::fread(source_.data(), 1, MAX_SOURCE + 1, in);
  line_ = 1;
  if (std::ferror(in)) {
    throw Error(line_, "cannot read source").note(line_, "the read failed: %s",
                                                   std::strerror(errno));
  }
  if (n > MAX_SOURCE) {
    line_ += static_cast<int>(std::count(source_.begin(), source_.begin() + MAX_SOURCE, '\n'));
    throw Error(line_, "source too long")
        .note(line_, "pelkc reads at most %d characters of source", MAX_SOURCE);
  }
  end_ = static_cast<int>(n);
  source_[n] = END_MARKER;
  source_[n + 1] = '\0';
  next_ = 0;
  nextReturn_ = findReturn(0);
}

int Reader::findReturn(int from) const {
  const void* cr = std::memchr(&source_[static_cast<std::size_t>(from)], '\r',
                               static_cast<std::size_t>(end_ - from));
  return cr ? static_cast<int>(static_cast<const char*>(cr) - source_.data()) : end_;
}

// Skips blanks and comments, counting line feeds. A comment runs to the next line feed or, on a
// last line without one, to the end of the source.
int Reader::skipBlanks(int pos) {
  while (pos < end_ && isBlank(static_cast<unsigned char>(source_[pos]))) {
    if (source_[pos] == ';') {
      while (pos < end_ && source_[pos] != '\n') ++pos;
      if (pos == end_) break;
    }
    if (source_[pos] == '\n') ++line_;
    ++pos;
  }
  return pos;
}

void Reader::tokenise() {
  next_ = skipBlanks(next_);
  atEnd_ = next_ >= end_;
  if (atEnd_) {
    next_ = end_;
    tokenStart_ = end_;
    tokenLength_ = 1;
    token_[0] = END_MARKER;
    token_[1] = '\0';
    return;
  }
  // The first character is taken whatever it is. A token that runs up to the end takes the end
  // marker as its last character; the NUL after the marker stops the scan.
  const char* start = &source_[next_];
  int length = 1;
  if (!isSpecial(static_cast<unsigned char>(start[0]))) {
    while (start[length] != '\0' && !isDelimiter(static_cast<unsigned char>(start[length])))
      ++length;
  }
  if (length >= NAME_FIELD) {
    throw Error(line_, "token too long")
        .note(line_, "a name or a number has at most %d characters", pelk::SOURCE_NAME_LENGTH);
  }
  if (nextReturn_ < std::min(next_ + length, end_) || start[0] == '\0')
    noteOddBytes(next_, length);
  tokenStart_ = next_;
  tokenLength_ = length;
  std::memcpy(token_.data(), start, static_cast<std::size_t>(length));
  token_[static_cast<std::size_t>(length)] = '\0';
  next_ += length;
}

// A carriage return is no blank, so it stays in the token it stands in; a NUL byte ends the C
// string of the token it begins, so the characters after it up to the next delimiter are lost.
// Each is reported once, at the first token that holds one. A carriage return before the token
// stood in a comment.
void Reader::noteOddBytes(int start, int length) {
  while (nextReturn_ < start) nextReturn_ = findReturn(nextReturn_ + 1);
  if (nextReturn_ < end_ && nextReturn_ < start + length) {
    const bool lineEnd = source_[static_cast<std::size_t>(nextReturn_) + 1] == '\n';
    warnings_.add(Warning::CarriageReturn, line_, 0, lineEnd ? 1 : 0);
    nextReturn_ = end_;  // once
  }
  if (source_[static_cast<std::size_t>(start)] == '\0' && !sawNul_) {
    sawNul_ = true;
    warnings_.add(Warning::NulByte, line_);
  }
}

}  // namespace pelkc
