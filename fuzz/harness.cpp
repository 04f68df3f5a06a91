/*
 * Sets up each fuzz run's private directory and in-memory streams, and judges the results.
 * startRun must come first, since the relative file names resolve in the directory it enters. A
 * broken expectation goes through check, which aborts.
 */
#include "fuzz/harness.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace pelkfuzz {

namespace {

// Stays empty until the first startRun, which tests it to enter the directory once.
char privateDir[4096];

// The programs write only these files.
constexpr const char* runFiles[] = {"a.obj", "a.lis"};

void removeRunFiles() {
  for (const char* name : runFiles) std::remove(name);
}

// The files go first because rmdir takes only an empty directory.
void removePrivateDir() {
  removeRunFiles();
  if (chdir("/") == 0) rmdir(privateDir);
}

void enterPrivateDir() {
  const char* tmp = std::getenv("TMPDIR");
  if (!tmp || !*tmp) tmp = "/tmp";
  std::snprintf(privateDir, sizeof privateDir, "%s/pelk-fuzz.XXXXXX", tmp);
  check(mkdtemp(privateDir) != nullptr, "cannot create a private directory");
  check(chdir(privateDir) == 0, "cannot enter the private directory");
  std::atexit(removePrivateDir);
}

}  // namespace

void startRun() {
  if (privateDir[0] == '\0') enterPrivateDir();
  removeRunFiles();
}

void checkStatus(int status, const char* program) {
  if (status == 0 || status == 1) return;
  std::fprintf(stderr, "%s: exit status %d\n", program, status);
  check(false, "exit status other than 0 or 1");
}

bool exists(const char* name) { return access(name, F_OK) == 0; }

void check(bool cond, const char* what) {
  if (cond) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// The cast only satisfies fmemopen's signature; mode "r" never writes to data.
Input::Input(const std::uint8_t* data, std::size_t size)
    : file_(size == 0 ? std::fopen("/dev/null", "r")
                      : fmemopen(const_cast<std::uint8_t*>(data), size, "r")) {
  check(file_ != nullptr, "cannot open the input as a stream");
}

Input::~Input() { std::fclose(file_); }

Capture::Capture() : file_(open_memstream(&buf_, &len_)) {
  check(file_ != nullptr, "cannot open a memory stream");
}

// fclose may still update buf_, so the free must follow it.
Capture::~Capture() {
  std::fclose(file_);
  std::free(buf_);
}

// Flushing brings buf_ and len_ up to date; the view holds only until the next write or the
// Capture's end.
std::string_view Capture::text() {
  check(std::fflush(file_) == 0, "cannot flush a memory stream");
  return {buf_, len_};
}

bool oneOf(std::string_view text, const char* const* list) {
  for (; *list; ++list)
    if (text == *list) return true;
  return false;
}

// "a\nb\n" gives "b"; "b\n" has no earlier line feed, so all that remains is returned.
std::string_view lastLine(std::string_view text) {
  if (text.empty() || text.back() != '\n') return {};
  text.remove_suffix(1);
  const std::size_t start = text.rfind('\n');
  return start == std::string_view::npos ? text : text.substr(start + 1);
}

bool isDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace pelkfuzz
