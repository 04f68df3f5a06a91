// What the three fuzz targets share: a private working directory for the files a run writes, the
// input bytes as a stdio stream, output collected in memory, and the check that ends a run whose
// result breaks a rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace pelkfuzz {

// Called before each run: enters a fresh directory under $TMPDIR (or /tmp) on the first call, and
// removes the files the last run left there. The directory goes at exit.
void startRun();

// The check every run passes: status 0 or 1, as from the program's main.
void checkStatus(int status, const char* program);

// Whether the last run left this file in the private directory.
bool exists(const char* name);

// Aborts with the message on standard error when cond is false: a broken rule is a finding.
void check(bool cond, const char* what);

// The bytes as a read-only stream. fmemopen refuses an empty buffer, so empty input reads from
// /dev/null.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  std::FILE* file() const { return file_; }

 private:
  std::FILE* file_;
};

// A stream whose text is kept in memory.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::FILE* file() const { return file_; }
  // Everything written so far.
  std::string_view text();

 private:
  std::FILE* file_;
  char* buf_ = nullptr;
  std::size_t len_ = 0;
};

// Whether text is one of the texts in the list (ended by nullptr).
bool oneOf(std::string_view text, const char* const* list);

// The last line of text without its line feed, or an empty view when text does not end in one.
std::string_view lastLine(std::string_view text);

// Whether text is a decimal number of at least one digit, with no sign.
bool isDigits(std::string_view text);

}  // namespace pelkfuzz
