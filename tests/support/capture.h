// What the in-process tests share: a text as an input stream, the text a stream received, a whole
// run of a program with its streams captured, and a fresh working directory for the files a run
// writes.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// The whole file, or "" when it cannot be read.
inline std::string fileText(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "";
  std::string s = contents(f);
  std::fclose(f);
  return s;
}

struct Captured {
  int status;
  std::string out, err;
};

// One run of `run` with `input` on its standard input and its two output streams captured. The
// other fields of `base` (names, warnings) are passed on as they stand.
inline Captured runCaptured(pelk::RunFunction run, const std::string& input,
                            pelk::Run base = {}) {
  base.in = textStream(input);
  base.out = std::tmpfile();
  base.err = std::tmpfile();
  Captured c;
  c.status = run(base);
  c.out = contents(base.out);
  c.err = contents(base.err);
  std::fclose(base.in);
  std::fclose(base.out);
  std::fclose(base.err);
  return c;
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

}  // namespace pelktest
