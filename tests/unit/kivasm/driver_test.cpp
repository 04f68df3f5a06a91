// The files and streams of a run: an object file only after a successful run, a listing or an
// object file that cannot be written in full, a listing stream that fails, and a run on a small
// stack. (What stands at the names -o and -l give, and a full standard output, are rows of
// tests/faults/programs.sh; an input that cannot be read and no memory for a run are the table of
// tests/unit/runs.)
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdio>
#include <set>
#include <string>

#include "assembler/assembler.h"
#include "tests/support/capture.h"
#include "tests/support/facts.h"

using pelktest::FileSizeLimit;
using pelktest::fileText;
using pelktest::filesIn;
using pelktest::runCaptured;
using pelktest::TempDir;
using pelktest::writeFile;

namespace kivasm {
namespace {

const std::string program = ".s\nG1 7\n.a 0\n.c\nld r1 G1\njr r29\n.e\n";
const std::string programCode = "a 0\nL 0 1 7\nX 31 29 0 0 11\ne\n";
// Stops at its fifth line.
const std::string failing = ".s\n.a 0\n.c\njr r29\nfoo r1\n.e\n";
const std::string failingMessage = "line 5 error : undefined op symbol FOO\nfoo r1\n";
const std::string failingListing = "   0 .s\n   0 .a 0\n   0 .c\n   0 jr r29\n   1 foo r1\n";

// After an error the listing is written, the object file is not: an older one stays.
TEST(Files, ObjectFileOnlyAfterASuccessfulRun) {
  TempDir dir;
  ASSERT_TRUE(writeFile("p.kiv", "older\n"));
  const auto c = runCaptured(run, failing, {.outputName = "p.kiv"});
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.out, failingMessage);
  EXPECT_EQ(fileText("p.kiv"), "older\n");
  EXPECT_EQ(fileText("a.lis"), failingListing);
  EXPECT_EQ(filesIn(), (std::set<std::string>{"a.lis", "p.kiv"}));
}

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
       "<stdin>:64:1: error: undefined op: FOO is not a mnemonic\n   64 | foo\n      | ^~~\n"
       "      = fix: the mnemonics are " + pelktest::mnemonicList() + "\n" + tooLarge},
  };
  for (const auto& k : cases) {
    TempDir dir;
    ASSERT_TRUE(writeFile("a.lis", "older\n"));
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
    EXPECT_EQ(filesIn(), (std::set<std::string>{"a.lis"}));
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
  EXPECT_EQ(filesIn(), (std::set<std::string>{"a.lis"}));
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
  EXPECT_EQ(filesIn(), std::set<std::string>{});
  std::fclose(full);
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

}  // namespace
}  // namespace kivasm
