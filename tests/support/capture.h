// What the in-process tests share: a text as an input stream, the text a stream received or a
// writer writes, the text and the names of files, a whole run of a program with its streams captured, a fresh working
// directory for the files a run writes, and a limit on the size of files.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "common/contract.h"

namespace pelktest {

// A temporary stream that holds `text`, positioned at its start. The caller closes it.
inline std::FILE* textStream(const std::string& text) {
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  return f;
}

// Everything written to the stream so far; the stream stays open.
inline std::string contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  return s;
}

// What `write` (given a fresh stream) writes to it.
template <typename Write>
std::string written(Write&& write) {
  std::FILE* f = std::tmpfile();
  write(f);
  std::string s = contents(f);
  std::fclose(f);
  return s;
}

// The whole file, or "" when it cannot be read.
inline std::string fileText(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "";
  std::string s = contents(f);
  std::fclose(f);
  return s;
}

// A file of exactly `text`, made or replaced; false when it cannot be written.
inline bool writeFile(const std::filesystem::path& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

// The names in the directory, the hidden ones among them.
inline std::set<std::string> filesIn(const std::filesystem::path& dir = ".") {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

struct Captured {
  int status;
  std::string out, err;
};

// One run of `run` (a run function, or anything that takes a pelk::Run and gives the status)
// reading `in`, with its two output streams captured. An output stream that `base` sets to another
// than the standard one (a full device, say) is used as it is and captures nothing; the other
// fields of `base` (names, warnings) are passed on as they stand.
template <typename RunFunction>
Captured runReading(RunFunction&& run, std::FILE* in, pelk::Run base = {}) {
  base.in = in;
  const bool captureOut = base.out == stdout, captureErr = base.err == stderr;
  if (captureOut) base.out = std::tmpfile();
  if (captureErr) base.err = std::tmpfile();
  Captured c;
  c.status = run(base);
  if (captureOut) {
    c.out = contents(base.out);
    std::fclose(base.out);
  }
  if (captureErr) {
    c.err = contents(base.err);
    std::fclose(base.err);
  }
  return c;
}

// The same with `input` on its standard input.
template <typename RunFunction>
Captured runCaptured(RunFunction&& run, const std::string& input, pelk::Run base = {}) {
  std::FILE* in = textStream(input);
  const Captured c = runReading(run, in, base);
  std::fclose(in);
  return c;
}

// The same for a program's run function by its name, which the templates cannot take: each
// library has a second run that takes a trace.
inline Captured runReading(pelk::RunFunction run, std::FILE* in, pelk::Run base = {}) {
  return runReading<pelk::RunFunction>(std::move(run), in, base);
}
inline Captured runCaptured(pelk::RunFunction run, const std::string& input,
                            pelk::Run base = {}) {
  return runCaptured<pelk::RunFunction>(std::move(run), input, base);
}

// A fresh, empty working directory for the life of the object; the old one comes back after.
class TempDir {
 public:
  TempDir() : home_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelk-test.XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::filesystem::current_path(home_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path home_, path_;
};

// Files of at most `bytes` while it lives, for this process and what it starts: a write beyond
// fails with EFBIG rather than stopping the process with SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::abort();
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int);
};

}  // namespace pelktest
