// Formatted output to a stdio stream, or nowhere: a run that must check all of its work before it
// prints anything can make a silent pass first and then the real one. The text is gathered in a
// buffer and handed to the stream in large pieces.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

namespace pelk {

// Flushes `file` and tells whether everything written to it has gone out: 0, or the number of the
// error (EIO when the stream failed earlier and its reason is gone: a writer that keeps the reason,
// as Out does, says it better).
int flushError(std::FILE* file);

// snprintf and vsnprintf, the same bytes and result, several times faster for the formats of the
// programs: literal text, %s, and %d with at most a one-digit width. Other formats go to the C
// library.
int format(char* buf, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int vformat(char* buf, std::size_t size, const char* format, std::va_list args);

// The longest 32-bit signed number in decimal: a sign and ten digits.
constexpr int DECIMAL_LENGTH = 11;

namespace decimal {
// "00" to "99": two digits at a time.
constexpr char PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
// As many blanks as a number takes, to pad with in one store.
constexpr char BLANKS[DECIMAL_LENGTH + 1] = "           ";

// memcpy, which a constant expression cannot call: there the tables of texts are made.
constexpr void copy(char* to, const char* from, std::size_t n) {
  if (std::is_constant_evaluated())
    std::copy_n(from, n, to);
  else
    std::memcpy(to, from, n);
}

// Comparisons rather than divisions: the numbers written are mostly short.
constexpr int digits(unsigned u) {
  if (u < 10) return 1;
  if (u < 100) return 2;
  if (u < 1000) return 3;
  if (u < 10000) return 4;
  int n = 5;
  for (u /= 100000; u > 0; u /= 10) ++n;
  return n;
}
}  // namespace decimal

// Writes `value` at `to` as printf's %*d writes it with `width` (at most DECIMAL_LENGTH): the
// digits after a minus sign when it is negative, right-aligned with blanks. Returns the end; at
// most DECIMAL_LENGTH characters are written. Also at compile time, for tables of texts.
constexpr char* writeDecimal(char* to, int value, int width = 0) {
  // Most numbers written (registers, opcodes, small values) have one or two digits.
  if (const unsigned small = static_cast<unsigned>(value); width == 0 && small < 100) {
    if (small < 10) {
      *to = static_cast<char>('0' + small);
      return to + 1;
    }
    decimal::copy(to, &decimal::PAIRS[2 * small], 2);
    return to + 2;
  }
  unsigned u = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  const int digits = decimal::digits(u);
  const int blanks = width - digits - (value < 0 ? 1 : 0);
  if (blanks > 0) {  // one store of all the blanks there may be, then on past those wanted
    decimal::copy(to, decimal::BLANKS, DECIMAL_LENGTH);
    to += blanks;
  }
  if (value < 0) *to++ = '-';
  char* const end = to + digits;
  char* d = end;
  for (; u >= 100; u /= 100) {
    d -= 2;
    decimal::copy(d, &decimal::PAIRS[2 * (u % 100)], 2);
  }
  if (u >= 10) {
    decimal::copy(d - 2, &decimal::PAIRS[2 * u], 2);
  } else {
    d[-1] = static_cast<char>('0' + u);
  }
  return end;
}

namespace piece {
// What Out::append takes: text (a C string or a view), copied as it is, and int, written in
// decimal. Inlined into the caller, the length of a string literal is known where it is written,
// and so is the room that a call needs.
[[gnu::always_inline]] inline std::size_t most(const char* text) { return std::strlen(text); }
[[gnu::always_inline]] inline std::size_t most(std::string_view text) { return text.size(); }
[[gnu::always_inline]] inline std::size_t most(int) { return DECIMAL_LENGTH; }
// Also at compile time, for tables of texts.
[[gnu::always_inline]] constexpr char* put(char* to, const char* text) {
  const std::size_t n = std::char_traits<char>::length(text);
  decimal::copy(to, text, n);
  return to + n;
}
[[gnu::always_inline]] constexpr char* put(char* to, std::string_view text) {
  decimal::copy(to, text.data(), text.size());
  return to + text.size();
}
[[gnu::always_inline]] constexpr char* put(char* to, int value) { return writeDecimal(to, value); }
// The pieces one after another at `to`, which has room for the most they take; returns their end.
template <typename... Pieces>
[[gnu::always_inline]] constexpr char* putAll(char* to, const Pieces&... pieces) {
  ((to = put(to, pieces)), ...);
  return to;
}
}  // namespace piece

class Out {
 public:
  explicit Out(std::FILE* file = nullptr) : file_(file) {}
  ~Out() { flush(); }
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;

  // What is printed from now on goes to `file` (nullptr: nowhere), after what is buffered. The
  // buffer is given back, as release() gives it.
  void setFile(std::FILE* file) {
    release();
    file_ = file;
  }
  // Flushes and gives the buffer back to the allocator, to be taken up again by the next write
  // here or by another writer: writers that take turns share the memory, which a run then touches
  // once.
  void release();

  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes the pieces one after another, each text as it is and each int in decimal: the bytes
  // that print writes with "%s" and "%d" for them, without a format to read.
  template <typename... Pieces>
  [[gnu::always_inline]] void append(const Pieces&... pieces) {
    if (!file_) return;
    const std::size_t most = (piece::most(pieces) + ...);
    if (most == 0) return;
    if (most > MOST_ROOM) {
      (appendAlone(pieces), ...);
      return;
    }
    done(piece::putAll(room(most), pieces...));
  }
  void put(const char* text) { write(text, std::strlen(text)); }
  void put(char c) {
    if (!file_) return;
    *room(1) = c;
    ++used_;
  }
  void write(const char* text, std::size_t length) {
    if (!file_ || length == 0) return;
    if (length <= CAPACITY - used_) {
      std::memcpy(buffer_.get() + used_, text, length);
      used_ += length;
    } else {
      writeLong(text, length);
    }
  }

  // The most bytes one room() may ask for.
  static constexpr std::size_t MOST_ROOM = 4096;
  // The bytes buffered before they are handed to the stream.
  static constexpr std::size_t CAPACITY = 16 * MOST_ROOM;
  // Space for 1 <= n <= MOST_ROOM bytes at the end of the text; done() says how far it was filled.
  char* room(std::size_t n) {
    if (CAPACITY - used_ < n) makeRoom();
    return buffer_.get() + used_;
  }
  void done(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }

  // Hands what is buffered to the stream. Whoever writes to the stream in another way, or checks
  // it, flushes first.
  void flush();
  // Hands what is buffered to the stream and flushes the stream: 0 when everything printed has
  // gone out, else the error number of the first write that failed.
  int finish();
  bool silent() const { return file_ == nullptr; }
  // The error number of the first write to the stream that failed, taken when it failed; 0 while
  // none has.
  int error() const { return error_; }

 private:

  void send(const char* text, std::size_t length);
  void writeLong(const char* text, std::size_t length);
  // Flushes, and takes a buffer when there is none.
  void makeRoom();
  // The pieces of a long append, one at a time.
  void appendAlone(const char* text) { put(text); }
  void appendAlone(int value) {
    char digits[DECIMAL_LENGTH];
    write(digits, static_cast<std::size_t>(writeDecimal(digits, value) - digits));
  }
  void printLong(const char* format, std::va_list args);

  std::FILE* file_;
  // Bytes below used_ are still to be written. The buffer is allocated, off the stack (a run keeps
  // only small frames there), at the first write; while there is none, used_ is CAPACITY, so that
  // every write takes the way that takes one.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = CAPACITY;
  int error_ = 0;
};

}  // namespace pelk
