// Whole runs in-process, for what a source alone cannot show: a heap close to its limit, nesting
// deeper than a committed case holds, streams that fail, the object file under its name or another,
// the files that stand at that name, and a run without the memory for its state.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "compile/compiler.h"
#include "tests/support/capture.h"

// The address sanitizer keeps allocation functions of its own.
#if !defined(__SANITIZE_ADDRESS__)
#define PELKC_TEST_ALLOCATION 1

namespace {
// While set, an allocation of a run's state finds no memory.
bool refuseLargeAllocations = false;
}  // namespace

// The allocation that pelkc::run makes, which refuses a run's state on request. It pairs with the
// library's operator delete, which frees what malloc gave.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (refuseLargeAllocations && size >= sizeof(pelkc::Compiler)) return nullptr;
  return std::malloc(size);
}
#endif

namespace pelkc {
namespace {

namespace fs = std::filesystem;
using pelktest::fileText;

// A run of `compiler` on `source`, with its streams captured.
pelktest::Captured compile(Compiler& compiler, const std::string& source, pelk::Run base = {}) {
  static Compiler* current = nullptr;
  current = &compiler;
  return pelktest::runCaptured([](const pelk::Run& r) { return current->run(r); }, source, base);
}

TEST(Run, OutOfMemoryAtTheLineOfTheRequest) {
  // 7 pairs left: (do 1 2 3 4) takes 5 and the definition 2 more.
  const std::string err = "<stdin>:3:3: error: out of memory: the cell heap holds " +
                          std::to_string(Heap::MAX_PAIRS) +
                          " pairs, and the program needs more\n"
                          "    3 |  ))\n"
                          "      |   ^\n";
  const struct {
    const char* source;
    int status;
    const char* out;
    std::string err;
  } cases[] = {
      {"(def main () ()\n (do 1 2 3 4))\n", 0, "main\n(fun.0.0 (do lit.1 lit.2 lit.3 lit.4 ))\n",
       ""},
      {"(def main () ()\n (do 1 2 3 4 5\n ))\n", 1, "error: out of memory at line 3\n", err},
  };
  for (const auto& c : cases) {
    pelktest::TempDir dir;
    auto compiler = std::make_unique<Compiler>();
    for (int k = 0; k < Heap::MAX_PAIRS - 7; ++k) compiler->heap.cons(pelk::NIL, pelk::NIL);
    const pelktest::Captured r = compile(*compiler, c.source);
    EXPECT_EQ(r.status, c.status) << c.source;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(fs::exists("a.obj"), c.status == 0);
    if (c.status == 0) {
      EXPECT_EQ(compiler->heap.nextFree, Heap::LAST_PAIR + 2);  // every pair in use
    }
  }
}

TEST(Run, DeepAndWideFormsNeedNoRecursion) {
  const int deep = 16000, wide = 20000;
  std::string deepSource = "(def main () () ", deepList;
  for (int i = 0; i < deep; ++i) deepSource += "((";
  deepSource += std::string(deep + 1, ')');
  deepList = std::string(deep, '(') + std::string(deep, ')');
  std::string wideSource = "(def main () () (do ", wideList = "(do ";
  for (int i = 0; i < wide; ++i) {
    wideSource += "1 ";
    wideList += "lit.1 ";
  }
  wideSource += "))";
  wideList += ")";
  const struct {
    const std::string& source;
    const std::string& list;
    int heapFree;
  } cases[] = {
      {deepSource, deepList, 4 * deep + 4},   // each level: the head's pair and its operand pair
      {wideSource, wideList, 2 * (wide + 3) + 2},
  };
  for (const auto& c : cases) {
    pelktest::TempDir dir;
    auto compiler = std::make_unique<Compiler>();
    // Each "(" of the deep source heads a form with a bracket for its name.
    const pelktest::Captured r = compile(*compiler, c.source, {.messages = {.warnings = false}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "main\n(fun.0.0 " + c.list + ")\n");
    EXPECT_EQ(compiler->heap.nextFree, c.heapFree);
  }
}

TEST(Run, UnreadableInputIsAnError) {
  pelktest::TempDir dir;
  std::FILE* in = std::fopen(".", "r");  // a directory: opens, but reading it fails
  if (!in) GTEST_SKIP() << "cannot open a directory as a stream here";
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(run(pelk::Run{.in = in, .out = out, .err = err}), 1);
  EXPECT_EQ(pelktest::contents(out), "error: cannot read source at line 1\n");
  EXPECT_EQ(pelktest::contents(err), "<stdin>: error: cannot read source: Is a directory\n");
  EXPECT_FALSE(fs::exists("a.obj"));
  for (std::FILE* f : {in, out, err}) std::fclose(f);
}

// Standard output is written in full before the object file takes its name: a run whose output
// is lost says so and leaves the older file as it was.
TEST(Run, LostStandardOutputLeavesTheObjectFile) {
  pelktest::TempDir dir;
  std::FILE* out = std::fopen("/dev/full", "w");
  if (!out) GTEST_SKIP() << "no /dev/full";
  std::FILE* old = std::fopen("a.obj", "w");
  std::fputs("older\n", old);
  std::fclose(old);
  std::FILE* in = pelktest::textStream("(def main () () 0)\n");
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(run(pelk::Run{.in = in, .out = out, .err = err}), 1);
  EXPECT_EQ(pelktest::contents(err),
            "pelkc: error: cannot write standard output: No space left on device\n");
  EXPECT_EQ(fileText("a.obj"), "older\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
  for (std::FILE* f : {in, out, err}) std::fclose(f);
}

// The object file's name and the names -o gives: the file takes its name only once written in
// full, and a file that cannot be written is an error that names it. (What else may stand at a
// name, a link, a FIFO, a device, is the file writer's concern and tested with it.)
TEST(Run, ObjectFileTakesItsNameWhole) {
  const std::string source = "(def main () () 0)\n";
  const std::string listed = "main\n(fun.0.0 (lit.0 ))\n";
  const std::string object = "6 8\n2 1 16 0 0\n4 0 0 2 0\n6 1 19 0 4\n1\nmain 3 6 0 0\n";
  const std::string outside = "someone else's file\n";
  const struct {
    const char* what;
    void (*setup)();
    const char* outputName;
    const char* written;     // the file that holds the object file after the run, if any
    const char* error;       // the error line, if any
    const char* message;     // on standard error
  } cases[] = {
      {"a plain file", [] {}, nullptr, "a.obj", nullptr, nullptr},
      {"-o names another", [] {}, "x.obj", "x.obj", nullptr, nullptr},
      {"a directory", [] { fs::create_directory("a.obj"); }, nullptr, nullptr,
       "error: cannot write a.obj at line 2\n", "pelkc: error: cannot write a.obj: Is a directory\n"},
      {"a directory that is missing", [] {}, "missing/x.obj", nullptr,
       "error: cannot write missing/x.obj at line 2\n",
       "pelkc: error: cannot write missing/x.obj: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    pelktest::TempDir dir;
    std::FILE* f = std::fopen("outside", "w");
    std::fputs(outside.c_str(), f);
    std::fclose(f);
    c.setup();
    const pelktest::Captured r =
        pelktest::runCaptured(run, source, {.outputName = c.outputName});
    EXPECT_EQ(r.status, c.error ? 1 : 0) << c.what;
    EXPECT_EQ(r.out, listed + (c.error ? c.error : "")) << c.what;
    EXPECT_EQ(r.err, c.message ? c.message : "") << c.what;
    if (c.written) {
      EXPECT_EQ(fileText(c.written), object) << c.what;
    }
    EXPECT_EQ(fileText("outside"), outside) << c.what;
    for (const auto& entry : fs::directory_iterator("."))  // no temporary file is left
      EXPECT_NE(entry.path().filename().string()[0], '.') << c.what;
    if (c.written && std::string(c.written) != "a.obj") {
      EXPECT_FALSE(fs::exists("a.obj")) << c.what;
    }
  }
}

// A file that cannot be written in full (past the file size limit) is an error, and the older
// object file stays.
TEST(Run, ObjectFileCutShortIsAnError) {
  pelktest::TempDir dir;
  std::FILE* old = std::fopen("a.obj", "w");
  std::fputs("older\n", old);
  std::fclose(old);
  std::string source = "(def main () () (do";
  for (int i = 0; i < 2000; ++i) source += " 1";
  source += "))\n";
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  small.rlim_cur = 20000;  // more than standard output takes, less than the object file
  void (*handler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const pelktest::Captured r = pelktest::runCaptured(run, source);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, handler);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.ends_with("error: cannot write a.obj at line 2\n")) << r.out;
  EXPECT_EQ(r.err, "pelkc: error: cannot write a.obj: File too large\n");
  EXPECT_EQ(fileText("a.obj"), "older\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// The run's state is one allocation; without the memory for it the run says so.
TEST(Run, NoMemoryForTheStateIsAMessage) {
#if !defined(PELKC_TEST_ALLOCATION)
  GTEST_SKIP() << "the address sanitizer keeps its own allocation functions";
#else
  refuseLargeAllocations = true;
  const pelktest::Captured r = pelktest::runCaptured(run, "(def main () () 0)\n");
  refuseLargeAllocations = false;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "pelkc: error: out of memory: a run needs " +
                       std::to_string(sizeof(Compiler) / 1024 + 1) + " KiB\n");
#endif
}

}  // namespace
}  // namespace pelkc
