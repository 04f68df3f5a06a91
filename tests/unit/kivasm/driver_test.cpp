// The files and streams of a run: -o and -l, what stands at their names, write failures of the
// listing, the object file and standard output, an unreadable input, and running out of memory.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <set>
#include <string>

#include "assembler/assembler.h"
#include "tests/support/capture.h"
#include "tests/support/facts.h"

namespace fs = std::filesystem;
using pelktest::fileText;
using pelktest::runCaptured;
using pelktest::TempDir;

// While set, every allocation through operator new fails: the run's state is allocated there.
// (GCC takes the free in the replacement delete for a mismatch with the replacement new.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
bool allocationsFail = false;
}
void* operator new(std::size_t size) {
  if (allocationsFail) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kivasm {
namespace {

const std::string program = ".s\nG1 7\n.a 0\n.c\nld r1 G1\njr r29\n.e\n";
const std::string programCode = "a 0\nL 0 1 7\nX 31 29 0 0 11\ne\n";
const std::string programListing =
    "   0 .s\n   0 G1 7\n   0 .a 0\n   0 .c\n   0 ld r1 G1\n   1 jr r29\n   2 .e\n";
// Stops at its fifth line.
const std::string failing = ".s\n.a 0\n.c\njr r29\nfoo r1\n.e\n";
const std::string failingMessage = "line 5 error : undefined op symbol FOO\nfoo r1\n";
const std::string failingListing = "   0 .s\n   0 .a 0\n   0 .c\n   0 jr r29\n   1 foo r1\n";

std::set<std::string> filesHere() {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
  return names;
}

void writeFile(const char* name, const std::string& text) {
  std::FILE* f = std::fopen(name, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

TEST(Files, OutputAndListingGoWhereTheyAreNamed) {
  TempDir dir;
  const auto c = runCaptured(run, program, {.outputName = "p.kiv", .listingName = "p.lis"});
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.out, "");
  EXPECT_EQ(c.err, "");
  EXPECT_EQ(fileText("p.kiv"), programCode);
  EXPECT_EQ(fileText("p.lis"), programListing);
  EXPECT_EQ(filesHere(), (std::set<std::string>{"p.kiv", "p.lis"}));
}

// After an error the listing is written, the object file is not: an older one stays.
TEST(Files, ObjectFileOnlyAfterASuccessfulRun) {
  TempDir dir;
  writeFile("p.kiv", "older\n");
  const auto c = runCaptured(run, failing, {.outputName = "p.kiv"});
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.out, failingMessage);
  EXPECT_EQ(fileText("p.kiv"), "older\n");
  EXPECT_EQ(fileText("a.lis"), failingListing);
  EXPECT_EQ(filesHere(), (std::set<std::string>{"a.lis", "p.kiv"}));
}

TEST(Files, ADirectoryAtANameIsAnError) {
  struct {
    const char* directory;
    pelk::Run names;
    const char* out;
    const char* err;
    std::set<std::string> files;
  } cases[] = {
      {"a.lis", {}, "cannot create a.lis\n", "kivasm: error: cannot create a.lis: Is a directory\n",
       {"a.lis"}},
      {"p.lis", {.listingName = "p.lis"}, "cannot create p.lis\n",
       "kivasm: error: cannot create p.lis: Is a directory\n", {"p.lis"}},
      {"p.kiv", {.outputName = "p.kiv"}, "cannot create p.kiv\n",
       "kivasm: error: cannot create p.kiv: Is a directory\n", {"a.lis", "p.kiv"}},
  };
  for (const auto& k : cases) {
    TempDir dir;
    fs::create_directory(k.directory);
    const auto c = runCaptured(run, program, k.names);
    EXPECT_EQ(c.status, 1) << k.directory;
    EXPECT_EQ(c.out, k.out);
    EXPECT_EQ(c.err, k.err);
    EXPECT_TRUE(fs::is_directory(k.directory));
    EXPECT_EQ(filesHere(), k.files) << k.directory;
  }
}

// Files of at most limit bytes while it lives; a write beyond fails (rather than stopping the
// process with SIGXFSZ).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l = old_;
    l.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &l);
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

// A listing that cannot be written in full leaves the older one whole, with no temporary file,
// and is reported with the reason of the write that failed: alone after pass 1 (no object code
// follows), or after the error that stopped the run.
TEST(Files, AListingNotWrittenInFullIsReported) {
  const std::string tooLarge = "kivasm: error: cannot write a.lis: File too large\n";
  struct {
    std::string input, out, err;
  } cases[] = {
      {".s\n.a 0\n.c\n" + std::string(60, '\n') + "jr r29\n.e\n", "cannot write a.lis\n",
       tooLarge},
      {".s\n.a 0\n.c\n" + std::string(60, '\n') + "foo\n",
       "line 64 error : undefined op symbol FOO\nfoo\ncannot write a.lis\n",
       "<stdin>:64:1: error: FOO is not a mnemonic\n   64 | foo\n      | ^~~\n"
       "      = fix: the mnemonics are " + pelktest::mnemonicList() + "\n" + tooLarge},
  };
  for (const auto& k : cases) {
    TempDir dir;
    writeFile("a.lis", "older\n");
    pelktest::Captured c;
    {
      // The listing grows by 5 bytes a line (4 digits and a blank) beyond this; the limit holds
      // for the captured streams too, which stay below it.
      FileSizeLimit limit(256);
      c = runCaptured(run, k.input);
    }
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, k.out);
    EXPECT_EQ(c.err, k.err);
    EXPECT_EQ(fileText("a.lis"), "older\n");
    EXPECT_EQ(filesHere(), (std::set<std::string>{"a.lis"}));
  }
}

TEST(Files, AnObjectFileNotWrittenInFullIsReported) {
  TempDir dir;
  std::string input = ".s\n.a 0\n.c\n";
  for (int i = 0; i < 100; i++) input += "jr 2000000000\n";
  input += ".e\n";
  pelktest::Captured c;
  {
    FileSizeLimit limit(2100);  // above the listing (1934 bytes), below the code (2306)
    c = runCaptured(run, input, {.outputName = "p.kiv"});
  }
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.out, "cannot write p.kiv\n");
  EXPECT_EQ(c.err, "kivasm: error: cannot write p.kiv: File too large\n");
  EXPECT_EQ(filesHere(), (std::set<std::string>{"a.lis"}));
}

// A listing written into a stream that fails: the reason is the system's, as on a full disk.
TEST(Streams, AFailedWriteOfTheListingStreamIsAnError) {
  TempDir dir;
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  const auto c = runCaptured(run, program, {.listingStream = full});
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.out, "cannot write a.lis\n");
  EXPECT_EQ(c.err, "kivasm: error: cannot write a.lis: No space left on device\n");
  EXPECT_EQ(filesHere(), std::set<std::string>{});
  std::fclose(full);
}

TEST(Streams, AFailedWriteOfStandardOutputIsAnError) {
  TempDir dir;
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::FILE* in = pelktest::textStream(program);
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(run({.in = in, .out = full, .err = err}), 1);
  EXPECT_EQ(pelktest::contents(err),
            "kivasm: error: cannot write standard output: No space left on device\n");
  EXPECT_EQ(fileText("a.lis"), programListing);
  std::fclose(full);
  std::fclose(in);
  std::fclose(err);
}

// A directory opens as a stream, but reading it fails: that is not the end of the input.
TEST(Streams, UnreadableInputIsAnError) {
  TempDir dir;
  std::FILE* in = std::fopen(".", "r");
  if (!in) GTEST_SKIP() << "cannot open a directory as a stream here";
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(run({.in = in, .out = out, .err = err}), 1);
  EXPECT_EQ(pelktest::contents(out), "line 0 error : cannot read input symbol \n");
  EXPECT_EQ(pelktest::contents(err), "<stdin>: error: cannot read the input: Is a directory\n");
  EXPECT_EQ(fileText("a.lis"), "");
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
}

// The state of a run lives on the heap: a run, an error and its messages included, needs no
// more stack than a small thread has.
TEST(Memory, ARunFitsInA64KiBStack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's frames are larger than the program's";
#else
  struct Job {
    std::string input;
    pelktest::Captured result;
  } jobs[] = {{program, {}}, {failing, {}}};
  for (Job& job : jobs) {
    TempDir dir;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 64 * 1024), 0);
    pthread_t thread;
    const auto body = [](void* p) -> void* {
      Job& j = *static_cast<Job*>(p);
      j.result = runCaptured(run, j.input);
      return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, body, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
  }
  EXPECT_EQ(jobs[0].result.status, 0);
  EXPECT_EQ(jobs[0].result.out, programCode);
  EXPECT_EQ(jobs[1].result.status, 1);
  EXPECT_EQ(jobs[1].result.out, failingMessage);
#endif
}

TEST(Memory, RunningOutIsAMessage) {
  TempDir dir;
  std::FILE* in = pelktest::textStream(program);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  allocationsFail = true;
  const int status = run({.in = in, .out = out, .err = err});
  allocationsFail = false;
  EXPECT_EQ(status, 1);
  EXPECT_EQ(pelktest::contents(out), "");
  EXPECT_EQ(pelktest::contents(err), "kivasm: error: out of memory\n");
  EXPECT_EQ(filesHere(), std::set<std::string>{});
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
}  // namespace kivasm
