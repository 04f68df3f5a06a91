// A file written as every Unix tool writes the file its output is named by.
//
// The name is followed through symbolic links to what it finally names. A regular file there, or
// nothing, is replaced whole: the text goes to a new temporary file in the same directory
// (".NAME.XXXXXX", NAME cut short where the whole would pass the file system's name limit), which
// is renamed over the target only once it has been written in full and closed without error. A
// reader of the name therefore finds the older file or the new one whole, never a part, and a link
// stays a link, now leading to the new file (a dangling link's target is created). Anything else,
// a device, a FIFO, a socket or a terminal, is written straight into, opened as it is: nothing is
// created, renamed or removed there. A directory is refused.
//
// The temporary file gets the mode a plain create gives (0666 less the umask). It is removed after
// every failure and, once removeTemporariesOnSignals() has run, when a signal stops the process.
// The files of one process are opened and written by one thread.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdio>

#include "common/contract.h"
#include "common/out.h"

namespace pelk {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens what `name` stands for, as above. False when it cannot be opened or is a directory;
  // reason() then says why.
  bool open(const char* name);
  // The open file, or nullptr. Its writes that fail are recorded with their reason. It is not
  // buffered: each write goes to the file as it is, so write it in large pieces (Out does).
  std::FILE* file() const { return file_; }
  // Closes the file and renames a temporary one over its target. False when a write (writeError:
  // the error number of one that failed before, as the writer saw it), the close or the rename
  // failed: a temporary file is then gone and whatever stood at the name is untouched.
  bool commit(int writeError = 0);
  // Closes the file without writing what is still buffered, and removes a temporary one.
  void discard();
  // Why the last open() or commit() failed, in the system's words ("Is a directory"), the reason
  // taken from the call that failed.
  const char* reason() const { return reason_; }
  // Whether the text goes straight into what stands at the name (a device, a FIFO): what was
  // written there cannot be taken back.
  bool direct() const { return file_ != nullptr && !temporary_; }

 private:
  bool resolveLinks(const char* name);
  bool openTemporary();
  int openAsItIs(const char* name, int flags);
  bool attach(int fd);
  void fail(int error);
  void forget();

  static ssize_t writeCookie(void* cookie, const char* data, std::size_t size);
  static int closeCookie(void* cookie);
  static void onStoppingSignal(int sig);
  friend void removeTemporariesOnSignals();

  std::FILE* file_ = nullptr;
  int fd_ = -1;
  int writeError_ = 0;  // the error number of the first write that failed
  int closeError_ = 0;
  bool discarding_ = false;  // what is still buffered is dropped
  bool temporary_ = false;   // temp_ names a file of this object's, in the list below
  OutputFile* nextTemporary_ = nullptr;  // the list of open temporary files a signal removes
  // Written by open() before they are read, so not cleared: two pages a run need not touch.
  std::array<char, PATH_LENGTH> target_;  // the name, its links followed
  std::array<char, PATH_LENGTH> temp_;
  const char* reason_ = "";
};

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove every temporary file open in the process, and
// then end it by the same signal. A signal ignored when it runs stays ignored. Each program's
// start-up calls it once.
void removeTemporariesOnSignals();

}  // namespace pelk
