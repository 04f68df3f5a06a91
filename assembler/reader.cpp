#include "assembler/reader.h"

#include <algorithm>
#include <cstring>

#include "assembler/text.h"

namespace kivasm {

namespace {

bool isSep(char c) { return c == ' ' || c == '\t' || c == '\n'; }

void upcase(char* s) {
  for (; *s; s++)
    if (*s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - 'a' + 'A');
}

}  // namespace

const char* Reader::tok() {
  if (cp_) cp_ = nextToken();
  while (!cp_ || std::strcmp(cp_, ";;") == 0) {
    if (!readLine()) return nullptr;
    cp_ = nextToken();
  }
  upcase(cp_);
  return cp_;
}

// Reads the next line, or its next piece of MXBUF - 1 bytes, lists it and counts it. The listing
// and ebuf keep the bytes as read; in ibuf_ a NUL byte, and a carriage return right before the
// line's newline, become blanks so that they separate tokens.
bool Reader::readLine() {
  int n = 0;
  bool newline = false;
  while (!newline && n < MXBUF - 1 && (pos_in_ < len_in_ || fill())) {
    const char* from = &block_[pos_in_];
    std::size_t k = std::min(len_in_ - pos_in_, static_cast<std::size_t>(MXBUF - 1 - n));
    if (const void* nl = std::memchr(from, '\n', k)) {
      k = static_cast<std::size_t>(static_cast<const char*>(nl) - from) + 1;
      newline = true;
    }
    std::memcpy(&ibuf_[n], from, k);
    n += static_cast<int>(k);
    pos_in_ += k;
  }
  if (n == 0) return false;
  char* number = putDecimal(entry_.data(), loc_, 4);
  *number++ = ' ';
  numlen_ = static_cast<int>(number - entry_.data());
  std::memcpy(&entry_[numlen_], ibuf_.data(), n);
  entry_[numlen_ + n] = '\0';
  elen_ = n;
  std::fwrite(entry_.data(), 1, numlen_ + n, fl_);
  if (lineno_ < INT32_MAX) lineno_++;

  bool crlf = n >= 2 && ibuf_[n - 1] == '\n' && ibuf_[n - 2] == '\r';
  if (!crlf && n == MXBUF - 1 && ibuf_[n - 1] == '\r')  // the newline is the next piece
    crlf = (pos_in_ < len_in_ || fill()) && block_[pos_in_] == '\n';
  if (crlf) ibuf_[ibuf_[n - 1] == '\n' ? n - 2 : n - 1] = ' ';
  for (int i = 0; i < n; i++)
    if (ibuf_[i] == '\0') ibuf_[i] = ' ';
  ibuf_[n] = '\0';
  len_ = n;
  pos_ = 0;
  return true;
}

// Reads the next block of the input; false at its end. Taking the input a block at a time costs
// less than a getc for every byte.
bool Reader::fill() {
  len_in_ = std::fread(block_.data(), 1, block_.size(), in_);
  pos_in_ = 0;
  return len_in_ > 0;
}

// Cuts the next token out of ibuf_ (ending it with a NUL in place of its separator).
char* Reader::nextToken() {
  while (pos_ < len_ && isSep(ibuf_[pos_])) pos_++;
  if (pos_ == len_) return nullptr;
  int start = pos_;
  while (pos_ < len_ && !isSep(ibuf_[pos_])) pos_++;
  toklen_ = pos_ - start;
  if (pos_ < len_) ibuf_[pos_++] = '\0';
  return &ibuf_[start];
}

int iscmd(const char* w) { return w[0] == '.'; }

int isnumber(const char* s) {
  if (*s == '-' || *s == '+') s++;
  while (*s >= '0' && *s <= '9') s++;
  return *s == '\0';
}

bool decimal(const char* s, int32_t& v) {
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
