#include "common/outfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace pelk {

namespace {

// The temporary files open at any moment in one process (a run writes at most two files whole),
// removed by the handler of a stopping signal. A slot is in use while its path is not empty.
constexpr int MAXTEMPS = 8;
char tempPaths[MAXTEMPS][4096];
volatile std::sig_atomic_t tempInUse[MAXTEMPS];
bool handlersInstalled = false;
constexpr int stoppingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeTemporaries(int sig) {
  for (int i = 0; i < MAXTEMPS; ++i)
    if (tempInUse[i]) unlink(tempPaths[i]);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void installHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  for (int sig : stoppingSignals) {
    struct sigaction old {};
    // A signal the caller chose to ignore stays ignored.
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = removeTemporaries;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
}

int claimSlot(const char* path) {
  for (int i = 0; i < MAXTEMPS; ++i) {
    if (tempInUse[i]) continue;
    std::strcpy(tempPaths[i], path);
    tempInUse[i] = 1;
    return i;
  }
  return -1;
}

void releaseSlot(int slot) {
  if (slot >= 0) tempInUse[slot] = 0;
}

// Six characters that make a temporary name unlikely to be taken; a taken one is tried again.
void uniqueSuffix(char* to) {
  static unsigned counter = 0;
  unsigned x = static_cast<unsigned>(getpid()) * 2654435761u ^
               static_cast<unsigned>(std::time(nullptr)) * 40503u ^ (++counter * 97u);
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int i = 0; i < 6; ++i, x /= 36) to[i] = digits[x % 36];
  to[6] = '\0';
}

}  // namespace

void OutputFile::fail(int error) { reason_ = std::strerror(error); }

bool OutputFile::open(const char* name) {
  discard();
  const std::size_t length = std::strlen(name);
  if (length == 0 || length + 16 > static_cast<std::size_t>(PATHMAX)) {
    fail(length == 0 ? ENOENT : ENAMETOOLONG);
    return false;
  }
  struct stat st {};
  if (stat(name, &st) == 0 && S_ISDIR(st.st_mode)) {
    fail(EISDIR);
    return false;
  }
  std::memcpy(name_.data(), name, length + 1);
  const char* slash = std::strrchr(name, '/');
  const std::size_t dirLength = slash ? static_cast<std::size_t>(slash - name) + 1 : 0;
  installHandlers();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[7];
    uniqueSuffix(suffix);
    std::memcpy(temp_.data(), name, dirLength);
    std::snprintf(temp_.data() + dirLength, temp_.size() - dirLength, ".%s.%s", name + dirLength,
                  suffix);
    // A stopping signal between the create and the claim would leave the file behind.
    sigset_t stopping, previous;
    sigemptyset(&stopping);
    for (int sig : stoppingSignals) sigaddset(&stopping, sig);
    sigprocmask(SIG_BLOCK, &stopping, &previous);
    const int fd = ::open(temp_.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const int error = errno;
    if (fd >= 0) slot_ = claimSlot(temp_.data());
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0) {
      if (error == EEXIST) continue;
      fail(error);
      return false;
    }
    file_ = fdopen(fd, "w");
    if (!file_) {
      fail(errno);
      ::close(fd);
      discard();
      return false;
    }
    return true;
  }
  fail(EEXIST);
  return false;
}

int flushError(std::FILE* file) {
  errno = 0;
  if (std::fflush(file) == 0 && !std::ferror(file)) return 0;
  return errno != 0 ? errno : EIO;
}

bool OutputFile::commit(int writeError) {
  if (!file_) return false;
  int error = writeError != 0 ? writeError : flushError(file_);
  bool written = error == 0;
  if (std::fclose(file_) != 0 && written) {
    written = false;
    error = errno;
  }
  file_ = nullptr;
  if (written && std::rename(temp_.data(), name_.data()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    fail(error != 0 ? error : EIO);
    unlink(temp_.data());
  }
  releaseSlot(slot_);
  slot_ = -1;
  return written;
}

void OutputFile::discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (slot_ >= 0) {
    unlink(temp_.data());
    releaseSlot(slot_);
    slot_ = -1;
  }
}

}  // namespace pelk
