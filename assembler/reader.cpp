#include "assembler/reader.h"

#include <algorithm>
#include <cstring>

namespace kivasm {

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

void upcase(char* s) {
  for (; *s; s++)
    if (*s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - 'a' + 'A');
}

}  // namespace

const char* Reader::next() {
  if (token_) token_ = cutToken();
  while (!token_ || std::strcmp(token_, ";;") == 0) {
    if (!readLine()) return nullptr;
    token_ = cutToken();
  }
  upcase(token_);
  return token_;
}

// Reads the next line, or its next piece of LINE_BUFFER - 1 bytes, lists it and counts it. The
// listing and lineText keep the bytes as read; in line_ a NUL byte, and a carriage return right
// before the line's newline, become blanks so that they separate tokens.
bool Reader::readLine() {
  int n = 0;
  bool newline = false;
  while (!newline && n < LINE_BUFFER - 1 && (blockPos_ < blockEnd_ || fill())) {
    const char* from = &block_[blockPos_];
    std::size_t k = std::min(blockEnd_ - blockPos_, static_cast<std::size_t>(LINE_BUFFER - 1 - n));
    if (const void* nl = std::memchr(from, '\n', k)) {
      k = static_cast<std::size_t>(static_cast<const char*>(nl) - from) + 1;
      newline = true;
    }
    std::memcpy(&line_[n], from, k);
    n += static_cast<int>(k);
    blockPos_ += k;
  }
  if (n == 0) return false;
  char* prefix = putDecimal(entry_.data(), location_, LOCATION_COLUMNS);
  *prefix++ = ' ';
  prefixLength_ = static_cast<int>(prefix - entry_.data());
  std::memcpy(&entry_[prefixLength_], line_.data(), n);
  entry_[prefixLength_ + n] = '\0';
  lineLength_ = n;
  std::fwrite(entry_.data(), 1, prefixLength_ + n, listing_);
  if (lineNumber_ < INT32_MAX) lineNumber_++;

  bool crlf = n >= 2 && line_[n - 1] == '\n' && line_[n - 2] == '\r';
  if (!crlf && n == LINE_BUFFER - 1 && line_[n - 1] == '\r')  // the newline is the next piece
    crlf = (blockPos_ < blockEnd_ || fill()) && block_[blockPos_] == '\n';
  if (crlf) line_[line_[n - 1] == '\n' ? n - 2 : n - 1] = ' ';
  for (int i = 0; i < n; i++)
    if (line_[i] == '\0') line_[i] = ' ';
  line_[n] = '\0';
  length_ = n;
  pos_ = 0;
  return true;
}

// Reads the next block of the input; false at its end. Taking the input a block at a time costs
// less than a getc for every byte.
bool Reader::fill() {
  blockEnd_ = std::fread(block_.data(), 1, block_.size(), in_);
  blockPos_ = 0;
  return blockEnd_ > 0;
}

// Cuts the next token out of line_ (ending it with a NUL in place of its separator).
char* Reader::cutToken() {
  while (pos_ < length_ && isSeparator(line_[pos_])) pos_++;
  if (pos_ == length_) return nullptr;
  int start = pos_;
  while (pos_ < length_ && !isSeparator(line_[pos_])) pos_++;
  tokenLength_ = pos_ - start;
  if (pos_ < length_) line_[pos_++] = '\0';
  return &line_[start];
}

bool isCommand(const char* token) { return token[0] == '.'; }

bool isNumber(const char* s) {
  if (*s == '-' || *s == '+') s++;
  while (*s >= '0' && *s <= '9') s++;
  return *s == '\0';
}

bool parseDecimal(const char* s, int32_t& v) {
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') s++;
  int64_t n = 0;
  for (; *s >= '0' && *s <= '9'; s++) {
    n = n * 10 + (*s - '0');
    if (n > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) n = -n;
  if (n > INT32_MAX) return false;
  v = static_cast<int32_t>(n);
  return true;
}

}  // namespace kivasm
