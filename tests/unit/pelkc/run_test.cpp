// Whole runs in-process, for what a source cannot reach through the program's input: a heap close to
// its limit, standard input or output that fails, and nesting deeper than a committed case holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "compile/compiler.h"

namespace pelkc {
namespace {

namespace fs = std::filesystem;

// Each run gets a fresh working directory for its a.obj.
class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("pelkc-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(home_);
    fs::remove_all(dir_);
  }

  // Runs `compiler` on `source`; returns the exit status and keeps standard output in `out`.
  int compile(Compiler& compiler, const std::string& source) {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::fwrite(source.data(), 1, source.size(), in);
    std::rewind(in);
    const int status = compiler.run(pelk::Run{.in = in, .out = out});
    std::rewind(out);
    out_.clear();
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) out_.append(buf, n);
    std::fclose(in);
    std::fclose(out);
    return status;
  }

  std::string out_;
  fs::path home_, dir_;
};

TEST_F(Run, OutOfMemoryAtTheLineOfTheRequest) {
  // 49990 pairs in use leave 7: (do 1 2 3 4) takes 5 and the definition 2 more.
  const struct {
    const char* source;
    int status;
    const char* out;
  } cases[] = {
      {"(def f () ()\n (do 1 2 3 4))\n", 0, "f\n(fun.0.0 (do lit.1 lit.2 lit.3 lit.4 ))\n"},
      {"(def f () ()\n (do 1 2 3 4 5\n ))\n", 1, "error: out of memory at line 3\n"},
  };
  for (const auto& c : cases) {
    auto compiler = std::make_unique<Compiler>();
    for (int k = 0; k < 49990; ++k) compiler->heap.cons(pelk::NIL, pelk::NIL);
    EXPECT_EQ(compile(*compiler, c.source), c.status) << c.source;
    EXPECT_EQ(out_, c.out);
    EXPECT_EQ(fs::exists("a.obj"), c.status == 0);
    if (c.status == 0) {
      EXPECT_EQ(compiler->heap.heapFree, 99996);
    }
    fs::remove("a.obj");
  }
}

TEST_F(Run, DeepAndWideFormsNeedNoRecursion) {
  const int deep = 16000, wide = 20000;
  std::string deepSource = "(def f () () ", deepList;
  for (int i = 0; i < deep; ++i) deepSource += "((";
  deepSource += std::string(deep + 1, ')');
  deepList = std::string(deep, '(') + std::string(deep, ')');
  std::string wideSource = "(def f () () (do ", wideList = "(do ";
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
    auto compiler = std::make_unique<Compiler>();
    EXPECT_EQ(compile(*compiler, c.source), 0);
    EXPECT_EQ(out_, "f\n(fun.0.0 " + c.list + ")\n");
    EXPECT_EQ(compiler->heap.heapFree, c.heapFree);
  }
}

TEST_F(Run, UnreadableInputIsAnError) {
  std::FILE* in = std::fopen(".", "r");   // a directory: opens, but reading it fails
  if (!in) GTEST_SKIP() << "cannot open a directory as a stream here";
  std::FILE* out = std::tmpfile();
  auto compiler = std::make_unique<Compiler>();
  EXPECT_EQ(compiler->run(pelk::Run{.in = in, .out = out}), 1);
  std::rewind(out);
  char buf[80] = {};
  std::fread(buf, 1, sizeof buf - 1, out);
  EXPECT_STREQ(buf, "error: cannot read source at line 1\n");
  EXPECT_FALSE(fs::exists("a.obj"));
  std::fclose(in);
  std::fclose(out);
}

TEST_F(Run, UnwritableOutputFailsTheRun) {
  std::FILE* out = std::fopen("/dev/full", "w");
  if (!out) GTEST_SKIP() << "no /dev/full";
  std::FILE* in = std::tmpfile();
  std::fputs("(let x)\n", in);
  std::rewind(in);
  auto compiler = std::make_unique<Compiler>();
  EXPECT_EQ(compiler->run(pelk::Run{.in = in, .out = out}), 1);
  std::fclose(in);
  std::fclose(out);
}

}  // namespace
}  // namespace pelkc
