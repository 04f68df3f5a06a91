// A file that is written whole or not at all.
//
// The text goes to a new temporary file beside the name (".NAME.XXXXXX" in the same directory),
// which is renamed over the name only once it has been written in full and closed without error.
// A reader of the name therefore finds the older file or the new one whole, never a part. Whatever
// stood at the name, a file, a symbolic link or a FIFO, is replaced, never opened; a directory there
// is refused. The temporary file gets the mode a plain create gives (0666 less the umask) and is
// removed after every failure, and when the process is stopped by SIGINT, SIGTERM or SIGHUP.
#pragma once

#include <array>
#include <cstdio>

namespace pelk {

// Flushes `file` and tells whether everything written to it has gone out: 0, or the number of the
// error (EIO when the stream failed without saying why).
int flushError(std::FILE* file);

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file for `name`. False when it cannot be made or `name` is a directory;
  // reason() then says why.
  bool open(const char* name);
  // The open temporary file, or nullptr.
  std::FILE* file() const { return file_; }
  // Closes the temporary file and renames it over the name. False when a write (writeError: the
  // error number of one that failed before, as the writer saw it), the close or the rename failed:
  // the temporary file is then gone and whatever stood at the name is untouched.
  bool commit(int writeError = 0);
  // Closes and removes the temporary file, if one is open.
  void discard();
  // Why the last open() or commit() failed, in the system's words ("Is a directory").
  const char* reason() const { return reason_; }

 private:
  static constexpr int PATHMAX = 4096;
  void fail(int error);

  std::FILE* file_ = nullptr;
  std::array<char, PATHMAX> name_{};
  std::array<char, PATHMAX> temp_{};
  int slot_ = -1;  // this file's place among the temporaries removed on a signal
  const char* reason_ = "";
};

}  // namespace pelk
