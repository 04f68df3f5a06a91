// The file writer: a regular file or nothing at the name, through any links, is replaced whole;
// anything else is written straight into; a directory is refused; no temporary file outlives a
// failure or a stopping signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/outfile.h"
#include "tests/support/capture.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;
using pelktest::fileText;
using pelktest::filesIn;
using pelktest::TempDir;
using pelktest::writeFile;

bool writeWhole(OutputFile& f, const char* name, const char* text) {
  if (!f.open(name)) return false;
  std::fputs(text, f.file());
  return f.commit();
}

ino_t inode(const char* path) {
  struct stat st {};
  return lstat(path, &st) == 0 ? st.st_ino : 0;
}

// A regular file, or nothing, at what the name finally leads to is replaced whole there; every
// link on the way stays as it was.
TEST(OutputFile, RegularFileOrNothingIsReplacedThroughLinks) {
  const struct {
    const char* what;
    void (*setup)();
    const char* name;
    const char* holder;  // the path that holds the new text afterwards
    std::set<std::string> here, there;  // the entries of . and of "far" afterwards
  } cases[] = {
      {"nothing", [] {}, "a.obj", "a.obj", {"far", "a.obj"}, {}},
      {"a regular file", [] { writeFile("a.obj", "old\n"); }, "a.obj", "a.obj",
       {"far", "a.obj"}, {}},
      {"a link to a file in another directory",
       [] {
         writeFile("far/target", "old\n");
         fs::create_symlink("far/target", "a.obj");
       },
       "a.obj", "far/target", {"far", "a.obj"}, {"target"}},
      {"links to links, relative to the directory of each",
       [] {
         writeFile("far/target", "old\n");
         fs::create_symlink("target", "far/step");
         fs::create_symlink("far/step", "a.obj");
       },
       "a.obj", "far/target", {"far", "a.obj"}, {"step", "target"}},
      {"a dangling link", [] { fs::create_symlink("far/made", "a.lis"); }, "a.lis", "far/made",
       {"far", "a.lis"}, {"made"}},
      {"a link to an absolute path",
       [] { fs::create_symlink(fs::current_path() / "far/made", "a.lis"); }, "a.lis",
       "far/made", {"far", "a.lis"}, {"made"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    fs::create_directory("far");
    c.setup();
    const ino_t before = inode(c.holder);
    OutputFile f;
    EXPECT_TRUE(writeWhole(f, c.name, "new\n")) << c.what << ": " << f.reason();
    EXPECT_EQ(fileText(c.holder), "new\n") << c.what;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.holder))) << c.what;
    EXPECT_NE(inode(c.holder), before) << c.what << ": written into, not replaced";
    EXPECT_EQ(filesIn(), c.here) << c.what;
    EXPECT_EQ(filesIn("far"), c.there) << c.what;
  }
}

// A FIFO, a pipe named by /proc/self/fd/N and a device are opened as they are and written into;
// they stay where they were, and nothing else is made beside them.
TEST(OutputFile, AnythingElseIsWrittenStraightInto) {
  TempDir dir;
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  const int fifoReader = ::open("fifo", O_RDONLY | O_NONBLOCK);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  fs::create_symlink("/proc/self/fd/" + std::to_string(pipeEnds[1]), "to-pipe");
  const struct {
    const char* name;
    int reader;
  } cases[] = {{"fifo", fifoReader}, {"to-pipe", pipeEnds[0]}};
  for (const auto& c : cases) {
    const ino_t before = inode(c.name);
    OutputFile f;
    ASSERT_TRUE(f.open(c.name)) << c.name << ": " << f.reason();
    EXPECT_TRUE(f.direct()) << c.name;
    std::fputs("through\n", f.file());
    EXPECT_TRUE(f.commit()) << c.name << ": " << f.reason();
    char got[32] = {};
    EXPECT_EQ(read(c.reader, got, sizeof got), 8) << c.name;
    EXPECT_STREQ(got, "through\n") << c.name;
    EXPECT_EQ(inode(c.name), before) << c.name;
  }
  EXPECT_EQ(filesIn(), (std::set<std::string>{"fifo", "to-pipe"}));
  ::close(fifoReader);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);

  // Device nodes of this directory's own: the null device takes the text, the full device fails
  // with the reason of the write.
  if (mknod("null", S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      mknod("full", S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "no device nodes made here: " << std::strerror(errno);
  OutputFile null, full;
  EXPECT_TRUE(writeWhole(null, "null", "gone\n")) << null.reason();
  EXPECT_FALSE(writeWhole(full, "full", "lost\n"));
  EXPECT_STREQ(full.reason(), std::strerror(ENOSPC));
  for (const char* node : {"null", "full"})
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(node))) << node;
  EXPECT_EQ(filesIn(), (std::set<std::string>{"fifo", "to-pipe", "null", "full"}));
}

// A regular file that no path names any more, open as /proc/self/fd/N, can only be written into.
TEST(OutputFile, AFileOpenOnlyByItsDescriptorIsWrittenInto) {
  TempDir dir;
  ASSERT_TRUE(writeFile("held", "old\n"));
  const int held = ::open("held", O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(unlink("held"), 0);
  fs::create_symlink("/proc/self/fd/" + std::to_string(held), "to-held");
  OutputFile f;
  EXPECT_TRUE(writeWhole(f, "to-held", "new\n")) << f.reason();
  char got[16] = {};
  EXPECT_EQ(pread(held, got, sizeof got, 0), 4);
  EXPECT_STREQ(got, "new\n");
  EXPECT_EQ(filesIn(), std::set<std::string>{"to-held"});
  ::close(held);
}

TEST(OutputFile, DirectoriesAndMissingDirectoriesAreRefused) {
  TempDir dir;
  fs::create_directory("sub");
  fs::create_symlink("sub", "to-sub");
  fs::create_symlink("nosuch/x.obj", "into-nothing");
  const struct {
    const char* name;
    int error;
  } cases[] = {{"sub", EISDIR},          {"to-sub", EISDIR},       {"sub/", EISDIR},
               {"nosuch/x.obj", ENOENT}, {"into-nothing", ENOENT}, {"", ENOENT}};
  for (const auto& c : cases) {
    OutputFile f;
    EXPECT_FALSE(f.open(c.name)) << c.name;
    EXPECT_STREQ(f.reason(), std::strerror(c.error)) << c.name;
  }
  EXPECT_EQ(filesIn(), (std::set<std::string>{"sub", "to-sub", "into-nothing"}));
  EXPECT_TRUE(fs::is_empty("sub"));
}

// The temporary file's name stays within the name limit when the name is at it; its first bytes
// are the name's.
TEST(OutputFile, TemporaryOfTheLongestNameIsWithinTheLimit) {
  TempDir dir;
  const std::string name(NAME_MAX, 'n');
  ASSERT_TRUE(writeFile(name, "old\n"));
  OutputFile f;
  ASSERT_TRUE(f.open(name.c_str())) << f.reason();
  std::set<std::string> during = filesIn();
  during.erase(name);
  ASSERT_EQ(during.size(), 1u);
  const std::string temporary = *during.begin();
  EXPECT_EQ(temporary.size(), static_cast<std::size_t>(NAME_MAX));
  EXPECT_EQ(temporary.substr(0, 10), "." + name.substr(0, 9));
  std::fputs("new\n", f.file());
  EXPECT_TRUE(f.commit()) << f.reason();
  EXPECT_EQ(fileText(name), "new\n");
  EXPECT_EQ(filesIn(), std::set<std::string>{name});
}

TEST(OutputFile, ModeIsThatOfAPlainCreate) {
  TempDir dir;
  const mode_t old = umask(027);
  OutputFile f;
  EXPECT_TRUE(writeWhole(f, "a.obj", "x\n"));
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat("a.obj", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(OutputFile, DiscardAndDestructionLeaveTheOlderFile) {
  TempDir dir;
  ASSERT_TRUE(writeFile("a.lis", "old\n"));
  {
    OutputFile f;
    ASSERT_TRUE(f.open("a.lis"));
    std::fputs("new\n", f.file());
    f.discard();
    EXPECT_FALSE(f.commit());
  }
  {
    OutputFile f;
    ASSERT_TRUE(f.open("a.lis"));
    std::fputs("new\n", f.file());
  }
  EXPECT_EQ(fileText("a.lis"), "old\n");
  EXPECT_EQ(filesIn(), std::set<std::string>{"a.lis"});
}

// Past the file size limit the writes fail: the older file stays, no temporary file is left, and
// the reason is that of the write that failed, though the stream's own flushes came between.
TEST(OutputFile, FailedWriteKeepsTheOlderFileAndItsReason) {
  TempDir dir;
  ASSERT_TRUE(writeFile("a.obj", "old\n"));
  OutputFile f;
  bool committed = false;
  {
    pelktest::FileSizeLimit limit(1000);
    if (f.open("a.obj")) {
      for (int i = 0; i < 10000; ++i) std::fputs("0123456789\n", f.file());
      committed = f.commit();
    }
  }
  EXPECT_FALSE(committed);
  EXPECT_STREQ(f.reason(), std::strerror(EFBIG));
  EXPECT_EQ(fileText("a.obj"), "old\n");
  EXPECT_EQ(filesIn(), std::set<std::string>{"a.obj"});
}

constexpr int MANY = 12;  // more than any run writes at once

std::string nameOf(int i) { return "f" + std::to_string(i); }

// Many files open at once are all written; a stopping signal while they are open removes every
// temporary file (SIGPIPE from a pipe with no reader among the signals), and the process ends by
// that signal.
TEST(OutputFile, ManyAtOnceAndAStoppingSignal) {
  TempDir dir;
  {
    std::vector<OutputFile> files(MANY);
    for (int i = 0; i < MANY; ++i) ASSERT_TRUE(files[i].open(nameOf(i).c_str())) << i;
    for (int i = 0; i < MANY; ++i) std::fputs(nameOf(i).c_str(), files[i].file());
    for (int i = 0; i < MANY; ++i) EXPECT_TRUE(files[i].commit()) << i;
  }
  std::set<std::string> written;
  for (int i = 0; i < MANY; ++i) {
    EXPECT_EQ(fileText(nameOf(i)), nameOf(i));
    written.insert(nameOf(i));
  }
  for (const int sig : {SIGTERM, SIGPIPE}) {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      removeTemporariesOnSignals();
      std::vector<OutputFile> files(MANY);
      for (int i = 0; i < MANY; ++i)
        if (!files[i].open(nameOf(i).c_str())) _exit(3);
      if (sig == SIGPIPE) {
        int ends[2];
        if (pipe(ends) != 0) _exit(4);
        ::close(ends[0]);
        const ssize_t ignored = ::write(ends[1], "x", 1);
        static_cast<void>(ignored);
      } else {
        std::raise(sig);
      }
      _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig)
        << strsignal(sig) << ": status " << status;
    EXPECT_EQ(filesIn(), written) << strsignal(sig);
  }
}

}  // namespace
}  // namespace pelk
