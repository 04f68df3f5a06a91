#include "assembler/reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "common/words.h"

namespace kivasm {

namespace {

namespace word = pelk::word;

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

// The next token when none is marked: the next one listed, or the first of the next line that
// holds a token; nullptr at the end of the input. Out of line: next, inline where tokens are
// taken, stays short.
const char* Reader::nextListed() {
  if (nextToken_ == tokenCount_) {
    if (!readTokenLine()) return nullptr;
    if (tokenStarts_ != 0) return nextMarked();
  }
  const LineToken t = tokens_[nextToken_++];
  return take(t.start, t.length);
}

// Reads lines up to one that holds a token, into the line buffer that does not hold the token
// taken last; false at the end of the input.
inline bool Reader::readTokenLine() {
  char* const tokenLine = line_;
  line_ = otherLine_;
  do {
    if (!readLine()) {
      line_ = tokenLine;  // where the token taken last stands
      return false;
    }
  } while (tokenStarts_ == 0 && nextToken_ == tokenCount_);
  otherLine_ = tokenLine;
  return true;
}

// Reads the next line, or its next piece of LINE_BUFFER - 1 bytes, lists it and counts it, and
// cuts its tokens. The listing and lineText keep the bytes as read, line end included.
inline bool Reader::readLine() {
  if (blockPos_ == blockEnd_ && !fill()) return false;  // the last line stays as it is
  if (lineNotes_) noteLine();
  char* const text = listPrefix();
  int n = cutShortLine(text);
  if (n > 0) {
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

// What only some lines need before the next is read: the line read last kept (lineText is
// overwritten now), the address of the next recorded. Out of line, so that the common line pays
// one test for both.
void Reader::noteLine() {
  if (keepLine_) {
    keptLength_ = textLength();
    std::memcpy(keptLine_.data(), lineText_, static_cast<std::size_t>(keptLength_));
    keptLineNumber_ = lineNumber_;
    keepLine(false);
  }
  if (addresses_) addresses_->push_back(location_);
}

// Starts the listing entry with the location counter; returns where the line's text goes.
inline char* Reader::listPrefix() {
  char* const entry = listing_->room(ENTRY_ROOM);
  // Lines without an instruction share their address, and the next address after one of no sign
  // most often differs only in its last digit, before the blank: one test for both. (A smaller
  // address is a step of more than any room.)
  const int32_t location = location_;  // read once: the writes to prefix_ could change it
  const uint64_t step = static_cast<uint64_t>(location) - static_cast<uint64_t>(prefixLocation_);
  if (step <= digitRoom_) {
    prefix_[static_cast<std::size_t>(prefixLength_) - 2] += static_cast<char>(step);
    digitRoom_ -= step;
  } else {
    char* end = pelk::writeDecimal(prefix_.data(), location, LOCATION_COLUMNS);
    digitRoom_ = location >= 0 ? static_cast<uint64_t>('9' - end[-1]) : 0;
    *end++ = ' ';
    prefixLength_ = static_cast<int>(end - prefix_.data());
  }
  prefixLocation_ = location;
  std::memcpy(entry, prefix_.data(), PREFIX);
  return entry + prefixLength_;
}

// The common line: it ends with a line feed within SHORT_LINE bytes and inside the block, and
// holds no other control byte (no tab, NUL or carriage return) and no ';'. It is taken a word at
// a time, which goes whole into the listing at text and, upper-cased with its blanks made NUL,
// into line_; one bit a byte tells where its blanks are. Returns the line's length with the line
// feed, or 0 for any other line, which readPiece then reads and which may have been copied in
// part. The words may run on past the line feed (the block, the listing's room and line_ reach
// that far); the NUL after the block's last byte stops them.
inline int Reader::cutShortLine(char* text) {
  const char* const in = &block_[blockPos_];
  char* const line = line_;
  uint64_t blankBits = 0;  // bit i: byte i is a blank
  for (int at = 0; at < SHORT_LINE; at += 8) {
    const uint64_t bytes = word::at(in + at);
    std::memcpy(text + at, &bytes, 8);
    // Before the line's end, the bytes below '!' are blanks: any other stops the line.
    const uint64_t blanks = word::eachBelow(bytes, ' ' + 1);
    const uint64_t lowerCase = word::eachBetween(bytes, 'a', 'z' + 1);
    const uint64_t upper = bytes ^ ((lowerCase | blanks) >> 2);  // 'a' ^ 'A' and ' ' ^ 0 are 0x20
    std::memcpy(line + at, &upper, 8);
    blankBits |= uint64_t{word::flagBits(blanks)} << at;
    // Control bytes and ';' are the bytes below '!' once 0x1B is flipped in each: ';' ^ 0x1B
    // is ' ', and the control bytes stay below it. Only the first of them counts.
    const uint64_t stops = word::bytesBelow(bytes ^ (word::EACH_BYTE * 0x1B), ' ' + 1);
    if (stops != 0) {
      const int end = at + word::firstFlagged(stops);
      if (in[end] != '\n') return 0;
      line[end] = '\0';  // after the last token
      const uint64_t inToken = ~blankBits & ((uint64_t{1} << end) - 1);
      tokenStarts_ = inToken & ~(inToken << 1);
      tokenEnds_ = (inToken << 1) & ~inToken;
      return end + 1;
    }
  }
  return 0;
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
  tokenStarts_ = 0;
  tokenEnds_ = 0;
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
  std::memset(&block_[blockEnd_], 0, BLOCK_END_BYTES);  // ends every scan of the block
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
  char* const line = line_;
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

}  // namespace kivasm
