#include "compile/reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "compile/error.h"

namespace pelkc {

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
  at_ = {};
  atEnd_ = false;
  lastLineBegin_ = 0;
  lastLineEnd_ = -1;
  if (std::ferror(in)) {
    const int error = errno;
    throw Error(1, "cannot read source").at({}).explain("%s", std::strerror(error));
  }
  end_ = static_cast<int>(n);
  if (n > MAX_SOURCE) {
    const Spot first = locate(MAX_SOURCE, 1);
    throw Error(first.line, "source too long")
        .at(first)
        .explain("pelkc reads at most %d characters of source, and this is character %d",
                 MAX_SOURCE, MAX_SOURCE + 1);
  }
  source_[n] = END_MARKER;
  source_[n + 1] = '\0';
  std::memset(&source_[n + 2], 0, SOURCE_PADDING);
  nextReturn_ = findReturn(0);
}

int Reader::findReturn(int from) const {
  const void* cr = std::memchr(&source_[static_cast<std::size_t>(from)], '\r',
                               static_cast<std::size_t>(end_ - from));
  return cr ? static_cast<int>(static_cast<const char*>(cr) - source_.data()) : NO_RETURN;
}

// A name or number of a word or more, read a word at a time as far as the field holds it.
bool Reader::readLongToken(int start) {
  const char* const text = &source_[static_cast<std::size_t>(start)];
  for (int k = 1; k < FIELD_WORDS; ++k) {
    const std::uint64_t flags =
        word::bytesBelow(word::at(text + k * WORD), character::TOKEN_ENDS_BELOW);
    if (flags == 0) continue;
    const int length = k * WORD + word::firstFlagged(flags);
    if (length >= NAME_FIELD || !endsToken(text[length])) break;
    std::memcpy(token_.data(), text, WORD);  // a whole word
    for (int j = 1; j < FIELD_WORDS; ++j) {
      const std::uint64_t w = word::firstBytes(word::at(text + j * WORD), length - j * WORD);
      std::memcpy(&token_[static_cast<std::size_t>(j * WORD)], &w, WORD);
    }
    bracket_ = 0;
    return tokenRead(start, length);
  }
  return readTokenSlowly(start);
}

bool Reader::readTokenSlowly(int start) {
  odd_ = false;
  bracket_ = 0;
  atEnd_ = start >= end_;
  if (atEnd_) {
    at_.next = end_;
    tokenStart_ = end_;
    tokenLength_ = 1;
    token_ = {END_MARKER};
    return false;
  }
  const char* const text = &source_[static_cast<std::size_t>(start)];
  // The token is measured and copied in one pass, as far as the field holds it.
  token_ = {};
  token_[0] = text[0];
  int length = 1;
  // A special byte that comes here is 0xFF, no bracket: it is a token alone.
  if (!isSpecial(static_cast<unsigned char>(text[0]))) {
    for (; length < NAME_FIELD - 1 && !endsToken(text[length]); ++length)
      token_[static_cast<std::size_t>(length)] = text[length];
    length += runLength(text + length);  // past the field: too long
  }
  tokenStart_ = start;
  tokenLength_ = length;
  if (length >= NAME_FIELD) tooLong();
  at_.next = start + length;
  if (nextReturn_ < at_.next || text[0] == '\0') {
    if (text[0] == '\0') token_ = {};  // a NUL byte that begins the token leaves it empty
    return noteOddBytes(start, length);
  }
  return true;
}

// A comment, or a token that begins with a NUL byte, the end marker or the special byte 0xFF.
bool Reader::readOddStart(int start) {
  if (source_[static_cast<std::size_t>(start)] != ';') return readTokenSlowly(start);
  at_.next = start;
  return tokeniseAfterComment();
}

bool Reader::tokeniseAfterComment() {
  skipBlanks(source_.data(), end_, at_);
  const int start = at_.next;
  return readToken(start, static_cast<unsigned char>(source_[static_cast<std::size_t>(start)]));
}

void Reader::tooLong() const {
  throw Error(at_.line, "token too long")
      .at(spot())
      .explain("a name or a number has at most %d characters, and this one has %d",
               pelk::SOURCE_NAME_LENGTH, spot().length);
}

// A carriage return is no blank, so it stays in the token it stands in; a NUL byte ends the C
// string of the token it begins, so the characters after it up to the next delimiter are lost.
// Each is told once, at the first token that holds one. A carriage return before the token stood
// in a comment.
bool Reader::noteOddBytes(int start, int length) {
  while (nextReturn_ < start) nextReturn_ = findReturn(nextReturn_ + 1);
  returnAt_ = -1;
  beginsWithNul_ = false;
  if (nextReturn_ < start + length) {
    returnAt_ = nextReturn_;
    returnEndsLine_ = source_[static_cast<std::size_t>(nextReturn_) + 1] == '\n';
    nextReturn_ = NO_RETURN;  // once
    odd_ = true;
  }
  if (source_[static_cast<std::size_t>(start)] == '\0' && !sawNul_) {
    sawNul_ = true;
    beginsWithNul_ = true;
    odd_ = true;
  }
  return !odd_;
}

// The messages of a run often stand on one line: the last line found is found again at once.
std::string_view Reader::lineText(int offset) const {
  const char* s = source_.data();
  if (offset < lastLineBegin_ || offset > lastLineEnd_) {
    int begin = offset;
    while (begin > 0 && s[begin - 1] != '\n') --begin;
    const void* lf =
        offset < end_ ? std::memchr(s + offset, '\n', static_cast<std::size_t>(end_ - offset))
                      : nullptr;
    lastLineBegin_ = begin;
    lastLineEnd_ = lf ? static_cast<int>(static_cast<const char*>(lf) - s) : std::max(offset, end_);
  }
  int finish = lastLineEnd_;
  if (finish < end_ && finish > lastLineBegin_ && s[finish - 1] == '\r') --finish;
  return {s + lastLineBegin_, static_cast<std::size_t>(finish - lastLineBegin_)};
}

Spot Reader::locate(int offset, int length) const {
  Spot spot{offset, 1, 1, length};
  const char* s = source_.data();
  int lineStart = 0;
  for (const char* p = s; (p = static_cast<const char*>(std::memchr(
                               p, '\n', static_cast<std::size_t>(s + offset - p)))) != nullptr;) {
    ++spot.line;
    lineStart = static_cast<int>(++p - s);
  }
  spot.column = offset - lineStart + 1;
  return spot;
}

Spot Reader::endOfText() const {
  int last = end_;
  while (last > 0 && source_[static_cast<std::size_t>(last) - 1] == '\n') --last;
  Spot spot = locate(last, 1);
  spot.column = static_cast<int>(lineText(last).size()) + 1;
  return spot;
}

}  // namespace pelkc
