#include "driver/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/outfile.h"

namespace pelk {

namespace {

// Holds back, while it lives, every signal that can end the process from outside. The faults a
// program causes itself (a bad address, an abort) are left alone: holding them back helps nobody.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigfillset(&held);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT}) sigdelset(&held, fault);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  // A signal that came meanwhile acts now.
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Removes the name `path` when what it leads to is a regular file: a link goes, not what it names.
void removeIfRegular(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
}

// Writes `text` to the open `file` and flushes it: 0, or the error number of the write that failed.
int writeOut(OutputFile& file, std::string_view text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file.file()) != text.size())
    return errno != 0 ? errno : EIO;
  return flushError(file.file());
}

}  // namespace

bool hasSourceExtension(std::string_view name) {
  return name.size() > SOURCE_EXTENSION.size() && name.ends_with(SOURCE_EXTENSION);
}

ProgramPaths programPaths(std::string_view source) {
  const std::size_t slash = source.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::string_view prog = source.substr(nameStart);
  if (hasSourceExtension(prog)) prog.remove_suffix(SOURCE_EXTENSION.size());
  std::string stem(source.substr(0, nameStart));
  stem += prog;
  stem += '.';
  ProgramPaths paths;
  for (int i = 0; i < PROGRAM_FILE_COUNT; ++i) paths[i] = stem + PROGRAM_FILES[i].extension;
  return paths;
}

int filesMade(int succeeded) {
  int made = 0;
  while (made < PROGRAM_FILE_COUNT && static_cast<int>(PROGRAM_FILES[made].madeBy) < succeeded)
    ++made;
  return made;
}

Placement placeFiles(const ProgramPaths& paths, const ProgramTexts& texts, int count) {
  Placement placement;
  std::array<OutputFile, PROGRAM_FILE_COUNT> files;
  int ready = 0;
  for (; ready < count; ++ready) {
    OutputFile& file = files[ready];
    if (!file.open(paths[ready].c_str())) {
      placement.reason = file.reason();
      break;
    }
    if (const int error = writeOut(file, texts[ready])) {
      file.commit(error);  // fails, removing the temporary file, and keeps the reason
      placement.reason = file.reason();
      break;
    }
  }
  const SignalsHeld held;
  for (; placement.written < ready; ++placement.written) {
    if (!files[placement.written].commit()) {
      placement.reason = files[placement.written].reason();
      break;
    }
  }
  for (int i = placement.written; i < PROGRAM_FILE_COUNT; ++i) {
    files[i].discard();
    removeIfRegular(paths[i]);
  }
  return placement;
}

}  // namespace pelk
