// What each of the three programs does when it cannot do its work at all: an input that cannot be
// read, and no memory for the state of a run. One table over the three run functions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <ostream>
#include <set>
#include <string>

#include "assembler/assembler.h"
#include "codegen/gencode.h"
#include "compile/compiler.h"
#include "tests/support/capture.h"

// While set, every allocation of this size or more finds no memory: a run's state is one such
// allocation, and nothing else a run allocates comes near it. The replacements keep to malloc and
// free throughout, so that they pair with each other under the sanitizers too.
// (GCC takes the free in the replacement delete for a mismatch with the replacement new.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
bool refuseLargeAllocations = false;
constexpr std::size_t LARGE = 256 * 1024;
bool refused(std::size_t size) { return refuseLargeAllocations && size >= LARGE; }
}  // namespace

void* operator new(std::size_t size) {
  if (refused(size)) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return refused(size) ? nullptr : std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

struct Program {
  const char* name;
  pelk::RunFunction run;
  const char* input;  // what it takes well
  // After the input could not be read: its standard output and error, and the files left.
  const char* unreadOut;
  const char* unreadErr;
  std::set<std::string> unreadFiles;
  // Without the memory for its state: all of standard error, or only its beginning where the
  // message ends with the size of a state that is no part of the library's interface.
  std::string noMemory;
  bool sizeUnknown;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

const Program programs[] = {
    {"pelkc", pelkc::run, "(def main () () 0)\n", "error: cannot read source at line 1\n",
     "<stdin>: error: cannot read source: Is a directory\n", {},
     "pelkc: error: out of memory: a run needs " +
         std::to_string(sizeof(pelkc::Compiler) / 1024 + 1) + " KiB\n",
     false},
    {"pelkgen", pelkgen::run, "4 6\n2 1 16 7 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n", "",
     "pelkgen: error: cannot read <stdin>: Is a directory\n", {},
     "pelkgen: error: out of memory: a run needs ", true},
    {"kivasm", kivasm::run, ".s\n.a 0\n.c\njr r29\n.e\n",
     "line 0 error : cannot read input symbol \n",
     "<stdin>: error: cannot read input: Is a directory\n", {"a.lis"},
     "kivasm: error: out of memory\n", false},
};

class EachProgram : public testing::TestWithParam<Program> {};

// A directory opens as a stream, but reading it fails: that is an error, not the end of the input.
TEST_P(EachProgram, AnInputThatCannotBeReadIsAnError) {
  const Program& p = GetParam();
  pelktest::TempDir dir;
  std::FILE* in = std::fopen(".", "r");
  if (!in) GTEST_SKIP() << "cannot open a directory as a stream here";
  const pelktest::Captured c = pelktest::runReading(p.run, in);
  std::fclose(in);
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.out, p.unreadOut);
  EXPECT_EQ(c.err, p.unreadErr);
  EXPECT_EQ(pelktest::filesIn(), p.unreadFiles);
  for (const std::string& name : p.unreadFiles) EXPECT_EQ(pelktest::fileText(name), "") << name;
}

// The state of a run is one allocation; without the memory for it the run says so, writes nothing
// and ends with status 1.
TEST_P(EachProgram, NoMemoryForTheStateOfARunIsAMessage) {
  const Program& p = GetParam();
  pelktest::TempDir dir;
  refuseLargeAllocations = true;
  const pelktest::Captured c = pelktest::runCaptured(p.run, p.input);
  refuseLargeAllocations = false;
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.out, "");
  if (p.sizeUnknown) {
    EXPECT_TRUE(c.err.starts_with(p.noMemory) && c.err.ends_with(" KiB\n")) << c.err;
    const std::string size = c.err.substr(p.noMemory.size());
    EXPECT_GE(std::atoi(size.c_str()), static_cast<int>(LARGE / 1024)) << c.err;
  } else {
    EXPECT_EQ(c.err, p.noMemory);
  }
  EXPECT_EQ(pelktest::filesIn(), std::set<std::string>{});
  // With the memory, the same run works.
  EXPECT_EQ(pelktest::runCaptured(p.run, p.input).status, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, EachProgram, testing::ValuesIn(programs),
                         [](const testing::TestParamInfo<Program>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
