#include "common/outfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>

namespace pelk {

namespace {

// The open temporary files, removed by the handler of a stopping signal. The list changes only
// while those signals are blocked, so the handler always finds it whole.
OutputFile* openTemporaries = nullptr;

constexpr int stoppingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The links followed before a name counts as a loop, as the kernel counts them.
constexpr int MOST_LINKS = 40;
// ".NAME." and the six characters after it.
constexpr std::size_t TEMPORARY_EXTRA = 8;
constexpr int TEMPORARY_ATTEMPTS = 100;

// Blocks the stopping signals for the life of the object.
class StoppingSignalsBlocked {
 public:
  StoppingSignalsBlocked() {
    sigset_t stopping;
    sigemptyset(&stopping);
    for (int sig : stoppingSignals) sigaddset(&stopping, sig);
    sigprocmask(SIG_BLOCK, &stopping, &previous_);
  }
  ~StoppingSignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  StoppingSignalsBlocked(const StoppingSignalsBlocked&) = delete;
  StoppingSignalsBlocked& operator=(const StoppingSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

// Six characters that make a temporary name unlikely to be taken; a taken one is tried again.
void uniqueSuffix(char* to) {
  static unsigned counter = 0;
  unsigned x = static_cast<unsigned>(getpid()) * 2654435761u ^
               static_cast<unsigned>(std::time(nullptr)) * 40503u ^ (++counter * 97u);
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int i = 0; i < 6; ++i, x /= 36) to[i] = digits[x % 36];
}

// The length of the directory part of `path`, its last slash included (0: none).
std::size_t directoryLength(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? static_cast<std::size_t>(slash - path) + 1 : 0;
}

}  // namespace

void OutputFile::fail(int error) { reason_ = std::strerror(error != 0 ? error : EIO); }

bool OutputFile::open(const char* name) {
  discard();
  writeError_ = closeError_ = 0;
  discarding_ = false;
  const std::size_t length = std::strlen(name);
  if (length == 0 || length >= target_.size()) {
    fail(length == 0 ? ENOENT : ENAMETOOLONG);
    return false;
  }
  // What stands at the name may change between the look and the open: a few looks settle it.
  for (int look = 0; look < 3; ++look) {
    struct stat st {};
    if (stat(name, &st) != 0) {
      if (errno != ENOENT) {
        fail(errno);
        return false;
      }
      return resolveLinks(name) && openTemporary();
    }
    if (S_ISDIR(st.st_mode)) {
      fail(EISDIR);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      const int fd = openAsItIs(name, 0);
      if (fd < 0) return false;
      if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return attach(fd);
      ::close(fd);  // a regular file took its place: look again
      continue;
    }
    if (!resolveLinks(name)) return false;
    struct stat there {};
    // A regular file that no path names any more (a deleted file open as /proc/self/fd/N) has
    // nothing beside it: it can only be written into.
    if (stat(target_.data(), &there) != 0) {
      const int fd = openAsItIs(name, O_TRUNC);
      return fd >= 0 && attach(fd);
    }
    // Another file took the name meanwhile, as another run's replacement does: look again.
    if (there.st_dev != st.st_dev || there.st_ino != st.st_ino) continue;
    return openTemporary();
  }
  fail(EAGAIN);
  return false;
}

// Follows the symbolic links from `name` into target_, the path of what they finally name (which
// need not exist). temp_ serves as the buffer of each link's text.
bool OutputFile::resolveLinks(const char* name) {
  std::strcpy(target_.data(), name);
  for (int links = 0;; ++links) {
    struct stat st {};
    if (lstat(target_.data(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    if (links == MOST_LINKS) {
      fail(ELOOP);
      return false;
    }
    const ssize_t n = readlink(target_.data(), temp_.data(), temp_.size());
    if (n < 0) {
      fail(errno);
      return false;
    }
    const std::size_t length = static_cast<std::size_t>(n);
    // A relative link is read from the directory that holds it.
    const std::size_t at = temp_[0] == '/' ? 0 : directoryLength(target_.data());
    if (length == 0 || at + length >= target_.size()) {
      fail(length == 0 ? ENOENT : ENAMETOOLONG);
      return false;
    }
    std::memcpy(target_.data() + at, temp_.data(), length);
    target_[at + length] = '\0';
  }
}

// A new temporary file beside target_: ".NAME.XXXXXX", NAME cut short where the whole would be
// longer than the directory's name limit or the path limit.
bool OutputFile::openTemporary() {
  const char* target = target_.data();
  const std::size_t dirLength = directoryLength(target);
  const std::size_t baseLength = std::strlen(target + dirLength);
  if (baseLength == 0) {
    fail(EISDIR);
    return false;
  }
  if (dirLength == 0) {
    std::strcpy(temp_.data(), ".");
  } else {
    std::memcpy(temp_.data(), target, dirLength);
    temp_[dirLength] = '\0';
  }
  const long nameLimit = pathconf(temp_.data(), _PC_NAME_MAX);
  std::size_t keep = baseLength;
  const std::size_t most = nameLimit > 0 ? static_cast<std::size_t>(nameLimit) : NAME_MAX;
  if (keep + TEMPORARY_EXTRA > most) keep = most > TEMPORARY_EXTRA ? most - TEMPORARY_EXTRA : 0;
  if (dirLength + keep + TEMPORARY_EXTRA >= temp_.size()) {
    if (dirLength + TEMPORARY_EXTRA >= temp_.size()) {
      fail(ENAMETOOLONG);
      return false;
    }
    keep = temp_.size() - 1 - dirLength - TEMPORARY_EXTRA;
  }
  char* const base = temp_.data() + dirLength;
  base[0] = '.';
  std::memcpy(base + 1, target + dirLength, keep);
  base[keep + 1] = '.';
  base[keep + TEMPORARY_EXTRA] = '\0';
  for (int attempt = 0; attempt < TEMPORARY_ATTEMPTS; ++attempt) {
    uniqueSuffix(base + keep + 2);
    int fd, error;
    {
      // Listed before it is made, and made with the stopping signals blocked: a signal finds
      // every temporary file of the process in the list.
      StoppingSignalsBlocked blocked;
      nextTemporary_ = openTemporaries;
      openTemporaries = this;
      temporary_ = true;
      fd = ::open(temp_.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      error = errno;
      if (fd < 0) forget();
    }
    if (fd >= 0) return attach(fd);
    if (error != EEXIST) {
      fail(error);
      return false;
    }
  }
  fail(EEXIST);
  return false;
}

// Opens what stands at the name as it is, never creating it: the descriptor, or -1.
int OutputFile::openAsItIs(const char* name, int flags) {
  const int fd = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | flags);
  if (fd < 0) fail(errno);
  return fd;
}

// The stream over `fd`: its writes go through writeCookie, which keeps the reason of a failure.
bool OutputFile::attach(int fd) {
  fd_ = fd;
  const cookie_io_functions_t functions = {nullptr, writeCookie, nullptr, closeCookie};
  file_ = fopencookie(this, "w", functions);
  if (file_) return true;
  fail(errno);
  ::close(fd_);
  fd_ = -1;
  discard();
  return false;
}

ssize_t OutputFile::writeCookie(void* cookie, const char* data, std::size_t size) {
  OutputFile& f = *static_cast<OutputFile*>(cookie);
  if (f.discarding_) return static_cast<ssize_t>(size);
  if (f.writeError_ != 0) return 0;  // a file that failed once is not written any further
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(f.fd_, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      f.writeError_ = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);  // fewer than size: the stream's error is set
}

int OutputFile::closeCookie(void* cookie) {
  OutputFile& f = *static_cast<OutputFile*>(cookie);
  const int result = ::close(f.fd_);
  if (result != 0 && f.closeError_ == 0) f.closeError_ = errno;
  f.fd_ = -1;
  return result;
}

bool OutputFile::commit(int writeError) {
  if (!file_) return false;
  int error = writeError;
  if (std::fflush(file_) != 0 || std::ferror(file_)) {
    if (error == 0) error = writeError_ != 0 ? writeError_ : EIO;
  }
  std::fclose(file_);
  file_ = nullptr;
  if (error == 0) error = closeError_;
  if (temporary_) {
    if (error == 0 && std::rename(temp_.data(), target_.data()) != 0) error = errno;
    if (error != 0) unlink(temp_.data());
    StoppingSignalsBlocked blocked;
    forget();
  }
  if (error != 0) fail(error);
  return error == 0;
}

void OutputFile::discard() {
  if (file_) {
    discarding_ = true;
    std::fclose(file_);
    file_ = nullptr;
  }
  if (temporary_) {
    unlink(temp_.data());
    StoppingSignalsBlocked blocked;
    forget();
  }
}

// Takes this file out of the list of open temporary files; the stopping signals are blocked.
void OutputFile::forget() {
  for (OutputFile** link = &openTemporaries; *link; link = &(*link)->nextTemporary_) {
    if (*link == this) {
      *link = nextTemporary_;
      break;
    }
  }
  nextTemporary_ = nullptr;
  temporary_ = false;
}

void OutputFile::onStoppingSignal(int sig) {
  for (OutputFile* f = openTemporaries; f; f = f->nextTemporary_) unlink(f->temp_.data());
  std::signal(sig, SIG_DFL);
  std::raise(sig);  // delivered once the handler returns: the process ends by the signal
}

void removeTemporariesOnSignals() {
  for (int sig : stoppingSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OutputFile::onStoppingSignal;
    sigemptyset(&action.sa_mask);
    for (int other : stoppingSignals) sigaddset(&action.sa_mask, other);
    sigaction(sig, &action, nullptr);
  }
}

}  // namespace pelk
