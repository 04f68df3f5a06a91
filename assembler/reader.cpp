#include "assembler/reader.h"

#include <cstring>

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
// and ebuf_ keep the bytes as read; in ibuf_ a NUL byte, and a carriage return right before the
// line's newline, become blanks so that they separate tokens.
bool Reader::readLine() {
  int n = 0;
  int c = 0;
  while (n < MXBUF - 1 && (c = std::getc(in_)) != EOF) {
    ibuf_[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (n == 0) return false;
  std::memcpy(ebuf_.data(), ibuf_.data(), n);
  ebuf_[n] = '\0';
  elen_ = n;
  listing_.print("%4d ", loc_);
  std::fwrite(ebuf_.data(), 1, n, fl_);
  if (lineno_ < INT32_MAX) lineno_++;

  bool crlf = n >= 2 && ibuf_[n - 1] == '\n' && ibuf_[n - 2] == '\r';
  if (!crlf && n == MXBUF - 1 && ibuf_[n - 1] == '\r') {  // the newline is the next piece
    int next = std::getc(in_);
    if (next != EOF) std::ungetc(next, in_);
    crlf = next == '\n';
  }
  if (crlf) ibuf_[ibuf_[n - 1] == '\n' ? n - 2 : n - 1] = ' ';
  for (int i = 0; i < n; i++)
    if (ibuf_[i] == '\0') ibuf_[i] = ' ';
  ibuf_[n] = '\0';
  len_ = n;
  pos_ = 0;
  return true;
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
