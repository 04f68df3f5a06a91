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

// Reads lines up to one that holds a token; false at the end of the input. Out of line: next,
// inline where tokens are taken, stays short.
bool Reader::readTokenLine() {
  do {
    if (!readLine()) return false;
  } while (tokenCount_ == 0);
  return true;
}

// Reads the next line, or its next piece of LINE_BUFFER - 1 bytes, lists it and counts it, and
// cuts its tokens. The listing and lineText keep the bytes as read, line end included.
inline bool Reader::readLine() {
  if (blockPos_ == blockEnd_ && !fill()) return false;  // the last line stays as it is
  if (keepLine_) {  // lineText is overwritten now
    keptLength_ = textLength();
    std::memcpy(keptLine_.data(), lineText_, static_cast<std::size_t>(keptLength_));
    keptLineNumber_ = lineNumber_;
    keepLine_ = false;
  }
  if (addresses_) addresses_->push_back(location_);
  keepLastToken();
  char* const text = listPrefix();
  int n = cutLineInBlock();
  if (n > 0) {
    // In copies of fixed size, the last running on past the line (the block and the listing's
    // room reach that far): a short line costs a copy or two rather than a call.
    const char* const from = &block_[blockPos_];
    for (int k = 0; k < n; k += COPY_PIECE) std::memcpy(text + k, from + k, COPY_PIECE);
    blockPos_ += static_cast<std::size_t>(n);
    crlf_ = false;
  } else {
    n = readPiece(text);
  }
  listing_->done(text + n);
  lineText_ = text;
  lineLength_ = n;
  lineNumber_++;  // 64 bits: no input has that many lines
  return true;
}

// The last token stands in line_, which is overwritten now. A short one goes in one copy of fixed
// size, which needs no call.
inline void Reader::keepLastToken() {
  if (lastToken_ == keptToken_.data()) return;
  if (lastTokenLength_ < SHORT_TOKEN)
    std::memcpy(keptToken_.data(), lastToken_, SHORT_TOKEN);
  else
    std::memcpy(keptToken_.data(), lastToken_, static_cast<std::size_t>(lastTokenLength_) + 1);
  lastToken_ = keptToken_.data();
}

// Starts the listing entry with the location counter; returns where the line's text goes.
inline char* Reader::listPrefix() {
  char* const entry = listing_->room(PREFIX + LINE_BUFFER + COPY_PIECE);
  if (location_ != prefixLocation_) {  // lines without an instruction share their address
    // The next address after one of no sign: most often only its last digit, before the blank,
    // differs.
    const std::size_t lastDigit = static_cast<std::size_t>(prefixLength_) - 2;
    if (location_ == prefixLocation_ + 1 && prefixLocation_ >= 0 && prefix_[lastDigit] < '9') {
      prefix_[lastDigit]++;
    } else {
      char* end = pelk::writeDecimal(prefix_.data(), location_, LOCATION_COLUMNS);
      *end++ = ' ';
      prefixLength_ = static_cast<int>(end - prefix_.data());
    }
    prefixLocation_ = location_;
  }
  std::memcpy(entry, prefix_.data(), PREFIX);
  return entry + prefixLength_;
}

// The common line, which ends with a line feed (and no carriage return before it) inside the block
// and inside one piece, has its tokens cut straight from the block, in the same pass that finds
// its end. Returns its length with the line feed, or 0 for any other line, which readPiece then
// reads. A token's scan may run on to the NUL after the block's last byte before it is found too
// long; line_ has room for that.
inline int Reader::cutLineInBlock() {
  const char* const in = &block_[blockPos_];
  const std::size_t limit = std::min(blockEnd_ - blockPos_, std::size_t{LINE_BUFFER - 1});
  char* const line = line_.data();
  int count = 0;
  std::size_t i = 0;  // at the end, where the line feed is
  for (;;) {
    while (i < limit && in[i] != '\n' && isSeparator(in[i])) i++;
    if (i >= limit) return 0;
    if (in[i] == '\n') break;
    const std::size_t start = i;
    for (char c; (c = tokenByte(in[i])) != '\0'; i++) line[i] = c;
    if (i >= limit) return 0;
    line[i] = '\0';
    const auto length = static_cast<uint16_t>(i - start);
    if (length == 2 && line[start] == ';' && line[start + 1] == ';') {  // the rest is a comment
      const void* newline = std::memchr(&in[i], '\n', limit - i);
      if (!newline) return 0;
      i = static_cast<std::size_t>(static_cast<const char*>(newline) - in);
      break;
    }
    tokens_[count++] = {static_cast<uint16_t>(start), length};
  }
  if (i > 0 && in[i - 1] == '\r') return 0;
  tokenCount_ = count;
  nextToken_ = 0;
  return static_cast<int>(i) + 1;
}

// Any line as the block holds it, or as the blocks hold its pieces: copied into the listing at
// text, its tokens then cut from there. Returns its length.
int Reader::readPiece(char* text) {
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
  // A carriage return right before the line feed belongs to the line end, and so does one that
  // ends a piece whose line feed begins the next.
  if (newline)
    crlf_ = n >= 2 && text[n - 2] == '\r';
  else
    crlf_ = n == LINE_BUFFER - 1 && text[n - 1] == '\r' &&
            (blockPos_ < blockEnd_ || fill()) && block_[blockPos_] == '\n';
  text[n] = '\0';  // past the line, inside the listing's room: it ends the scan of the last token
  const int end = n - (newline ? 1 : 0) - (crlf_ ? 1 : 0);
  cutTokens(text, end);
  return n;
}

// Reads the next block of the input; false at its end. Taking the input a block at a time costs
// less than a getc for every byte.
bool Reader::fill() {
  errno = 0;
  blockEnd_ = std::fread(block_.data(), 1, INPUT_BLOCK, in_);
  block_[blockEnd_] = '\0';  // ends every scan of the block
  blockPos_ = 0;
  if (readError_ == 0 && std::ferror(in_)) readError_ = errno != 0 ? errno : EIO;
  return blockEnd_ > 0;
}

// The line read last without its line end: a line feed, and a carriage return before it.
int Reader::textLength() const {
  int n = lineLength_;
  if (n > 0 && lineText_[n - 1] == '\n') n--;
  if (crlf_) n--;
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

// Cuts the tokens of the line's first `end` bytes (its text before the line end) into line_, at
// the same columns: upper-cased, each ended with a NUL, up to a comment. A NUL just past the line
// ends the scan of the last token, which may take in a carriage return of the line end and is
// then cut back to `end`. All of a line at once: a token costs its bytes and two numbers.
void Reader::cutTokens(const char* text, int end) {
  char* const line = line_.data();
  const std::size_t last = static_cast<std::size_t>(end);
  int count = 0;
  for (std::size_t i = 0;;) {
    while (i < last && isSeparator(text[i])) i++;
    if (i >= last) break;
    const std::size_t start = i;
    for (char c; (c = tokenByte(text[i])) != '\0'; i++) line[i] = c;
    if (i > last) i = last;
    line[i++] = '\0';
    const auto length = static_cast<uint16_t>(i - 1 - start);
    if (length == 2 && line[start] == ';' && line[start + 1] == ';') break;
    tokens_[count++] = {static_cast<uint16_t>(start), length};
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
