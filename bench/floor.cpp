// The I/O floor of a program: what a run that computes nothing costs on the same input and output.
//
//   floor OUT ERR [FILE SIZE]
//
// reads standard input to its end, writes OUT bytes to standard output and ERR bytes to standard
// error, and writes SIZE bytes whole to FILE as the programs write their files: into a new
// temporary file beside it (".FILE.XXXXXX"), closed and then renamed over FILE. The bytes written
// are whatever the input left in the buffer it was read into; nothing else is computed.
// Linked statically, as the programs are, so that it starts as they do.
//
// Exit status 0, or 1 with a message when a read, a write or the rename fails.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The programs read and write through buffers of this size.
constexpr std::size_t BLOCK = 64 * 1024;
char block[BLOCK];

bool failed(const char* what) {
  std::fprintf(stderr, "floor: %s: %s\n", what, std::strerror(errno));
  return false;
}

// The whole input, a block at a time, each over the one before.
bool readInput() {
  for (;;) {
    const ssize_t n = read(0, block, BLOCK);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed("read");
    if (n == 0) return true;
  }
}

// What the block holds, over and over.
bool writeBytes(int fd, long bytes) {
  while (bytes > 0) {
    const ssize_t n = write(fd, block, static_cast<std::size_t>(bytes) < BLOCK ? bytes : BLOCK);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failed("write");
    bytes -= n;
  }
  return true;
}

bool writeFile(const char* name, long bytes) {
  char temporary[4096];
  std::snprintf(temporary, sizeof temporary, ".%s.%06d", name, static_cast<int>(getpid() % 1000000));
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return failed(temporary);
  const bool written = writeBytes(fd, bytes);
  if (close(fd) != 0 || !written) {
    unlink(temporary);
    return failed("close");
  }
  if (std::rename(temporary, name) != 0) {
    unlink(temporary);
    return failed("rename");
  }
  return true;
}

long count(const char* s) {
  char* end = nullptr;
  const long n = std::strtol(s, &end, 10);
  return *s != '\0' && *end == '\0' && n >= 0 ? n : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc != 3 && argc != 5) || count(argv[1]) < 0 || count(argv[2]) < 0 ||
      (argc == 5 && count(argv[4]) < 0)) {
    std::fprintf(stderr, "usage: floor OUT ERR [FILE SIZE]\n");
    return 2;
  }
  const bool ok = readInput() && writeBytes(1, count(argv[1])) && writeBytes(2, count(argv[2])) &&
                  (argc == 3 || writeFile(argv[3], count(argv[4])));
  return ok ? 0 : 1;
}
