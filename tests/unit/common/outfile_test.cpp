// Files written whole: what stands at the name is replaced only by a complete file, never opened.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "common/outfile.h"
#include "tests/support/capture.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;
using pelktest::fileText;
using pelktest::TempDir;

void writeFile(const char* name, const std::string& text) {
  std::FILE* f = std::fopen(name, "w");
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

// The directory holds exactly these names.
void expectEntries(std::initializer_list<const char*> names) {
  std::set<std::string> want(names.begin(), names.end()), got;
  for (const fs::directory_entry& e : fs::directory_iterator("."))
    got.insert(e.path().filename().string());
  EXPECT_EQ(got, want);
}

bool writeWhole(OutputFile& f, const char* name, const char* text) {
  if (!f.open(name)) return false;
  std::fputs(text, f.file());
  return f.commit();
}

TEST(OutputFile, ReplacesWhateverStandsAtTheName) {
  TempDir dir;
  writeFile("target", "theirs\n");
  ASSERT_EQ(symlink("target", "link"), 0);
  ASSERT_EQ(mkfifo("fifo", 0666), 0);
  writeFile("plain", "old\n");
  for (const char* name : {"link", "fifo", "plain", "new"}) {
    OutputFile f;
    EXPECT_TRUE(writeWhole(f, name, "mine\n")) << name;
    EXPECT_EQ(fileText(name), "mine\n") << name;
    EXPECT_FALSE(fs::is_symlink(name)) << name;
  }
  EXPECT_EQ(fileText("target"), "theirs\n");
  expectEntries({"target", "link", "fifo", "plain", "new"});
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

TEST(OutputFile, DirectoryIsRefused) {
  TempDir dir;
  fs::create_directory("a.obj");
  OutputFile f;
  EXPECT_FALSE(f.open("a.obj"));
  EXPECT_STREQ(f.reason(), std::strerror(EISDIR));
  expectEntries({"a.obj"});
}

TEST(OutputFile, DiscardAndDestructionLeaveTheOlderFile) {
  TempDir dir;
  writeFile("a.lis", "old\n");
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
  expectEntries({"a.lis"});
}

// A file size limit makes the writes fail: the older file stays and no temporary file is left.
TEST(OutputFile, FailedWriteLeavesTheOlderFile) {
  TempDir dir;
  writeFile("a.obj", "old\n");
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  OutputFile f;
  bool committed = false;
  if (f.open("a.obj")) {
    for (int i = 0; i < 1000; ++i) std::fputs("0123456789\n", f.file());
    committed = f.commit();
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(committed);
  EXPECT_EQ(fileText("a.obj"), "old\n");
  expectEntries({"a.obj"});
}

TEST(OutputFile, NameInAnotherDirectory) {
  TempDir dir;
  fs::create_directory("sub");
  OutputFile f;
  EXPECT_TRUE(writeWhole(f, "sub/x.obj", "x\n"));
  EXPECT_EQ(fileText("sub/x.obj"), "x\n");
  EXPECT_FALSE(f.open("nosuch/x.obj"));
  expectEntries({"sub"});
}

}  // namespace
}  // namespace pelk
