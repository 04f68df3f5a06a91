#include "common/out.h"

#include <cerrno>
#include <cstring>

namespace pelk {

namespace {

constexpr std::ptrdiff_t MAXDECIMAL = DECIMAL_LENGTH;

// Copies n bytes of text to o while there is room before end; counts the rest in lost.
char* copyBounded(char* o, char* end, const char* text, std::size_t n, std::size_t& lost) {
  const std::size_t room = static_cast<std::size_t>(end - o);
  const std::size_t fits = n < room ? n : room;
  if (fits > 0) std::memcpy(o, text, fits);
  lost += n - fits;
  return o + fits;
}

}  // namespace

// Literal text, %s, and %d with at most a one-digit width are expanded here; at anything else the
// whole text is left to vsnprintf. The text goes straight into buf while it has room, a run at a
// time, and the count goes on past the end, as snprintf's does.
int vformat(char* buf, std::size_t size, const char* format, std::va_list args) {
  std::va_list again;
  va_copy(again, args);
  char* o = buf;
  char* const end = buf + (size > 0 ? size - 1 : 0);  // the place of the NUL
  std::size_t lost = 0;  // characters that found no room
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      const char* const literal = p;
      while (p[1] != '\0' && p[1] != '%') ++p;
      o = copyBounded(o, end, literal, static_cast<std::size_t>(p + 1 - literal), lost);
    } else if (p[1] == 's') {
      ++p;
      const char* s = va_arg(args, const char*);
      if (!s) s = "(null)";
      o = copyBounded(o, end, s, std::strlen(s), lost);
    } else if (p[1] == 'd' || (p[1] >= '1' && p[1] <= '9' && p[2] == 'd')) {
      const int width = p[1] == 'd' ? 0 : p[1] - '0';
      p += width == 0 ? 1 : 2;
      const int v = va_arg(args, int);
      if (end - o >= MAXDECIMAL) {
        o = writeDecimal(o, v, width);
      } else {
        char digits[MAXDECIMAL];
        const char* const last = writeDecimal(digits, v, width);
        o = copyBounded(o, end, digits, static_cast<std::size_t>(last - digits), lost);
      }
    } else {
      const int whole = std::vsnprintf(buf, size, format, again);
      va_end(again);
      return whole;
    }
  }
  va_end(again);
  if (size > 0) *o = '\0';
  return static_cast<int>(static_cast<std::size_t>(o - buf) + lost);
}

int format(char* buf, std::size_t size, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int n = vformat(buf, size, format, args);
  va_end(args);
  return n;
}

// A text longer than the whole buffer: rare, so printf's own speed is fine.
void Out::printLong(const char* format, std::va_list args) {
  errno = 0;
  if (std::vfprintf(file_, format, args) < 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
}

// The text is formatted straight into the buffer. One that does not fit in what is left is
// formatted again after a flush, and one longer than the whole buffer is left to vfprintf.
void Out::print(const char* format, ...) {
  if (!file_) return;
  if (!buffer_) makeRoom();
  std::va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const std::size_t room = CAPACITY - used_;
  const int n = vformat(buffer_.get() + used_, room, format, args);
  if (n >= 0 && static_cast<std::size_t>(n) < room) {
    used_ += static_cast<std::size_t>(n);
  } else {
    flush();
    if (n >= 0 && static_cast<std::size_t>(n) < CAPACITY)
      used_ = static_cast<std::size_t>(vformat(buffer_.get(), CAPACITY, format, again));
    else
      printLong(format, again);
  }
  va_end(again);
  va_end(args);
}

int flushError(std::FILE* file) {
  errno = 0;
  if (std::fflush(file) == 0 && !std::ferror(file)) return 0;
  return errno != 0 ? errno : EIO;
}

int Out::finish() {
  flush();
  if (!file_) return 0;
  const int error = flushError(file_);
  return error_ != 0 ? error_ : error;
}

// A text that does not fit in what is left of the buffer: after a flush, into the buffer, or when
// it is longer than the whole buffer, to the stream itself.
void Out::writeLong(const char* text, std::size_t length) {
  flush();
  if (length > CAPACITY) {
    send(text, length);
    return;
  }
  makeRoom();
  std::memcpy(buffer_.get(), text, length);
  used_ = length;
}

void Out::makeRoom() {
  flush();
  if (buffer_) return;
  buffer_.reset(new char[CAPACITY]);
  used_ = 0;
}

void Out::release() {
  flush();
  buffer_.reset();
  used_ = CAPACITY;
}

void Out::flush() {
  if (!buffer_) return;
  if (file_ && used_ > 0) send(buffer_.get(), used_);
  used_ = 0;
}

// The errno of a write is that of the write that failed: a later check of the stream finds only
// its error flag.
void Out::send(const char* text, std::size_t length) {
  errno = 0;
  if (std::fwrite(text, 1, length, file_) != length && error_ == 0)
    error_ = errno != 0 ? errno : EIO;
}

}  // namespace pelk
