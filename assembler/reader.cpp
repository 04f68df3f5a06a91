#include "assembler/reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace kivasm {

namespace {

// Each byte as a token holds it: the bytes that end a token become NUL, the letters a to z become
// A to Z, and every other byte stays. One look-up a byte tells both.
constexpr std::array<char, 256> TOKEN_BYTE = [] {
  std::array<char, 256> bytes{};
  for (int c = 0; c < 256; c++)
    bytes[c] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  for (unsigned char c : {' ', '\t', '\n', '\0'}) bytes[c] = '\0';
  return bytes;
}();

char tokenByte(char c) { return TOKEN_BYTE[static_cast<unsigned char>(c)]; }
bool isSeparator(char c) { return tokenByte(c) == '\0'; }

}  // namespace

const char* Reader::next() {
  while (nextToken_ == tokenCount_)
    if (!readLine()) return nullptr;
  const LineToken t = tokens_[nextToken_++];
  token_ = &line_[t.start];
  tokenLength_ = t.length;
  lastToken_ = token_;
  lastTokenLength_ = tokenLength_;
  return token_;
}

// Reads the next line, or its next piece of LINE_BUFFER - 1 bytes, lists it and counts it. The
// listing and lineText keep the bytes as read; in line_ a carriage return right before the line's
// newline becomes a blank.
bool Reader::readLine() {
  if (blockPos_ == blockEnd_ && !fill()) return false;  // the last line stays as it is
  if (keepLine_) {  // lineText is overwritten now
    keptLength_ = textLength();
    std::memcpy(keptLine_.data(), lineText_, static_cast<std::size_t>(keptLength_));
    keptLineNumber_ = lineNumber_;
    keepLine_ = false;
  }
  if (addresses_) addresses_->push_back(location_);
  char* entry = listing_->room(PREFIX + LINE_BUFFER);
  if (location_ != prefixLocation_) {  // lines without an instruction share their address
    prefixLocation_ = location_;
    char* end = pelk::writeDecimal(prefix_.data(), location_, LOCATION_COLUMNS);
    *end++ = ' ';
    prefixLength_ = static_cast<int>(end - prefix_.data());
  }
  std::memcpy(entry, prefix_.data(), PREFIX);
  char* text = entry + prefixLength_;
  int n = 0;
  bool newline = false;
  while (!newline && n < LINE_BUFFER - 1 && (blockPos_ < blockEnd_ || fill())) {
    const char* from = &block_[blockPos_];
    std::size_t k = std::min(blockEnd_ - blockPos_, static_cast<std::size_t>(LINE_BUFFER - 1 - n));
    if (const void* nl = std::memchr(from, '\n', k)) {
      k = static_cast<std::size_t>(static_cast<const char*>(nl) - from) + 1;
      newline = true;
    }
    std::memcpy(&text[n], from, k);
    n += static_cast<int>(k);
    blockPos_ += k;
  }
  listing_->done(text + n);
  if (lastToken_ != keptToken_.data()) {  // it stands in line_, which is overwritten now
    // A short token goes in one copy of fixed size, which needs no call.
    if (lastTokenLength_ < SHORT_TOKEN)
      std::memcpy(keptToken_.data(), lastToken_, SHORT_TOKEN);
    else
      std::memcpy(keptToken_.data(), lastToken_, static_cast<std::size_t>(lastTokenLength_) + 1);
    lastToken_ = keptToken_.data();
  }
  lineText_ = text;
  lineLength_ = n;
  std::memcpy(line_.data(), text, static_cast<std::size_t>(n));
  lineNumber_++;  // 64 bits: no input has that many lines

  bool crlf = newline && n >= 2 && line_[n - 2] == '\r';
  if (!newline && n == LINE_BUFFER - 1 && line_[n - 1] == '\r')  // the newline is the next piece
    crlf = (blockPos_ < blockEnd_ || fill()) && block_[blockPos_] == '\n';
  if (crlf) line_[newline ? n - 2 : n - 1] = ' ';
  line_[n] = '\0';
  cutTokens(n);
  return true;
}

// Reads the next block of the input; false at its end. Taking the input a block at a time costs
// less than a getc for every byte.
bool Reader::fill() {
  errno = 0;
  blockEnd_ = std::fread(block_.data(), 1, block_.size(), in_);
  blockPos_ = 0;
  if (readError_ == 0 && std::ferror(in_)) readError_ = errno != 0 ? errno : EIO;
  return blockEnd_ > 0;
}

// The line read last without its line end: a line feed, and a carriage return before it, which
// the working copy holds as a blank (or as the NUL that ends a token) rather than as itself.
int Reader::textLength() const {
  int n = lineLength_;
  if (n > 0 && lineText_[n - 1] == '\n') n--;
  if (n > 0 && lineText_[n - 1] == '\r' && line_[n - 1] != '\r') n--;
  return n;
}

bool Reader::textOf(int64_t line, std::string_view& text) const {
  if (line <= 0) return false;
  if (line == lineNumber_)
    text = {lineText_, static_cast<std::size_t>(textLength())};
  else if (line == keptLineNumber_)
    text = {keptLine_.data(), static_cast<std::size_t>(keptLength_)};
  else
    return false;
  return true;
}

// Cuts the tokens of the first n bytes of line_ out in place, upper-cased, each ended with a NUL
// in place of its separator, up to a comment. The NUL after the line's last byte ends every scan.
// All of a line at once: a token costs its bytes and two numbers, not a call. (The scan works on
// locals: a store through a char pointer could change any member.)
void Reader::cutTokens(int n) {
  char* const line = line_.data();
  const char* const end = line + n;
  int count = 0;
  for (char* p = line;;) {
    while (p < end && isSeparator(*p)) p++;
    if (p >= end) break;
    char* const start = p;
    for (char c; (c = tokenByte(*p)) != '\0'; p++) *p = c;
    const auto length = static_cast<uint16_t>(p - start);
    *p++ = '\0';  // at the line's end, on the NUL that is there
    if (length == 2 && start[0] == ';' && start[1] == ';') break;
    tokens_[count++] = {static_cast<uint16_t>(start - line), length};
  }
  tokenCount_ = count;
  nextToken_ = 0;
}

int tokensEnd(std::string_view line, int column) {
  std::size_t i = static_cast<std::size_t>(column - 1), end = i;
  while (i < line.size()) {
    while (i < line.size() && isSeparator(line[i])) i++;
    const std::size_t start = i;
    while (i < line.size() && !isSeparator(line[i])) i++;
    if (i - start == 2 && line[start] == ';' && line[start + 1] == ';') break;
    if (i > start) end = i;
  }
  return static_cast<int>(end) + 1;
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
