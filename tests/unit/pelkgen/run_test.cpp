// Whole runs in-process: a few thousand mutated object files, each of which must either translate
// or fail cleanly (status 1, one error, nothing on standard output); a failed write of standard
// output; an older program file after a refused run; the messages as JSON. (What stands at the
// name -o gives is a row of tests/faults/programs.sh; an input that cannot be read and no memory
// for a run are the table of tests/unit/runs.)
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "codegen/emit.h"
#include "codegen/gencode.h"
#include "common/data.h"
#include "tests/support/capture.h"

namespace pelkgen {
namespace {

using pelktest::Captured;

Captured runOn(const std::string& input, pelk::Run base = {}) {
  return pelktest::runCaptured(run, input, base);
}

// The overview program: inc and main calling it.
const char kInc[] =
    "22 24\n2 1 16 1 0\n4 1 14 1 2\n6 1 6 0 4\n8 0 0 6 0\n10 1 19 257 8\n12 1 16 41 0\n"
    "14 1 13 10 12\n16 0 0 14 0\n18 1 20 1 16\n20 0 0 18 0\n22 1 19 0 20\n2\ninc 3 10 1 1\n"
    "main 3 22 0 0\n";

// A loop, an if, a global vector, a comparison and a call, over two functions and a global.
const char kLoop[] =
    "46 48\n2 1 16 10 0\n4 1 14 1 2\n6 1 11 0 4\n8 1 16 1 0\n10 1 14 1 8\n12 1 6 0 10\n"
    "14 0 0 12 0\n16 1 15 1 14\n18 0 0 16 0\n20 0 0 6 18\n22 1 2 0 20\n24 0 0 22 0\n"
    "26 1 19 257 24\n28 1 16 7 0\n30 1 27 1 0\n32 0 0 30 28\n34 1 14 1 32\n36 1 1 0 34\n"
    "38 0 0 36 0\n40 1 19 257 38\n42 1 13 26 0\n44 0 0 42 0\n46 1 19 0 44\n4\ng 8 1 0 0\n"
    "f 3 26 1 1\nh 3 40 1 1\nmain 3 46 0 0\n";

std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < s.size()) {
    std::size_t nl = s.find('\n', from);
    if (nl == std::string::npos) nl = s.size();
    lines.push_back(s.substr(from, nl - from));
    from = nl + 1;
  }
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + '\n';
  return s;
}

class Mutator {
 public:
  explicit Mutator(unsigned seed) : rng_(seed) {}

  std::string mutate(std::string text) {
    int n = 1 + pick(3);
    for (int i = 0; i < n; ++i) text = once(text);
    return text;
  }

 private:
  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  std::size_t pick(std::size_t n) { return rng_() % n; }

  std::string once(const std::string& text) {
    std::vector<std::string> lines = splitLines(text);
    if (lines.empty()) return text;
    std::size_t a = pick(lines.size());
    std::size_t b = pick(lines.size());
    switch (pick(8)) {
      case 0: return text.substr(0, pick(text.size() + 1));
      case 1: lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(a)); break;
      case 2: std::swap(lines[a], lines[b]); break;
      case 3: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(a), lines[b]); break;
      case 4: {
        std::string s = text;
        if (!s.empty()) s[pick(s.size())] = static_cast<char>(pick(256));
        return s;
      }
      case 5: lines[a] = changeNumber(lines[a]); break;
      default: lines[a] = changeAtom(lines[a]); break;
    }
    return joinLines(lines);
  }

  // Gives an atom of a pair line another opcode and value; a well-formed file stays well formed
  // unless the atom was a function's, so these mutations reach the translation.
  std::string changeAtom(const std::string& line) {
    int index, atom, opcode, value, tail;
    if (std::sscanf(line.c_str(), "%d %d %d %d %d", &index, &atom, &opcode, &value, &tail) != 5 ||
        atom != 1)
      return line;
    opcode = pick(32);
    value = pick(4) ? pick(40) : pick(16777216);
    return std::to_string(index) + " 1 " + std::to_string(opcode) + " " + std::to_string(value) +
           " " + std::to_string(tail);
  }

  // Replaces one field of the line with a nearby, boundary or random number.
  std::string changeNumber(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (from <= line.size()) {
      std::size_t sp = line.find(' ', from);
      if (sp == std::string::npos) sp = line.size();
      fields.push_back(line.substr(from, sp - from));
      from = sp + 1;
    }
    std::string& f = fields[pick(fields.size())];
    long long old = 0;
    try {
      old = std::stoll(f);
    } catch (...) {
    }
    const long long special[] = {0, 1, -1, 2, 3, pelk::number(pelk::Opcode::Function),
                                 MAX_FRAME_VARIABLES, MAX_FRAME_VARIABLES + 1, 127, 128,
                                 16777215, 16777216, pelk::MAX_CELLS - 1, pelk::MAX_CELLS,
                                 INT_MAX, INT_MIN, 2147483648LL};
    switch (pick(4)) {
      case 0: f = std::to_string(old + pick(5) - 2); break;
      case 1: f = std::to_string(special[pick(sizeof special / sizeof special[0])]); break;
      case 2: f = std::to_string(pick(120000) - 100); break;
      default: f = std::to_string(static_cast<int>(rng_())); break;
    }
    std::string s;
    for (std::size_t i = 0; i < fields.size(); ++i) s += (i ? " " : "") + fields[i];
    return s;
  }

  std::mt19937 rng_;
};

void expectCleanRun(const Captured& c, const pelk::DiagnosticList& messages,
                    const std::string& input) {
  if (c.status == 0) {
    EXPECT_TRUE(c.err.empty()) << input;
    EXPECT_TRUE(messages.items.empty()) << input;
    EXPECT_EQ(c.out.rfind(".s\n", 0), 0u) << input;
    EXPECT_GE(c.out.size(), 3u);
    EXPECT_EQ(c.out.substr(c.out.size() - 3), ".e\n") << input;
  } else {
    EXPECT_EQ(c.status, 1) << input;
    EXPECT_TRUE(c.out.empty()) << input;
    ASSERT_EQ(messages.items.size(), 1u) << input;
    const pelk::StoredDiagnostic& d = messages.items[0];
    EXPECT_EQ(d.severity, pelk::Severity::Error) << c.err;
    const std::string about = d.file.empty() ? "pelkgen" : d.file;
    EXPECT_EQ(c.err.rfind(about + ":", 0), 0u) << c.err;
    EXPECT_NE(c.err.find(": error: " + d.text + "\n"), std::string::npos) << c.err;
  }
}

// main alone, of each size of frame up to the largest, its body NIL: a slot of data for each
// variable; the frame saves r1 to r(variables + 2) and the return address above them, and gives
// them back in the opposite order.
TEST(Run, EveryFrameSavesAndRestoresItsRegisters) {
  for (int v = 0; v <= MAX_FRAME_VARIABLES; ++v) {
    const std::string n = std::to_string(v);
    const Captured run = runOn("4 6\n2 0 0 0 0\n4 1 19 " + n + " 0\n1\nmain 3 4 0 " + n + "\n");
    std::string expected = ".s\n";
    for (int k = 1; k <= v; ++k)
      expected += "F4_" + std::to_string(k) + " " + std::to_string(99 + k) + "\n";
    expected += ".a 0\n.c\n;; (fun.0." + n + " )\n:F4\n";
    const int top = v + 3;
    const std::string topText = std::to_string(top);
    for (int k = 1; k < top; ++k)
      expected += "st @+" + std::to_string(k) + " r30 r" + std::to_string(k) + "\n";
    expected += "st @+" + topText + " r30 r29\nadd r30 r30 #" + topText +
                "\nmov r31 r0 r0\nld r29 @-0 r30\n";
    for (int k = 1; k < top; ++k)
      expected += "ld r" + std::to_string(k) + " @-" + std::to_string(top - k) + " r30\n";
    expected += "sub r30 r30 #" + topText + "\njr r29\n\n.e\n";
    EXPECT_EQ(run.status, 0) << v;
    EXPECT_EQ(run.out, expected) << v;
  }
}

TEST(Run, SeedsTranslate) {
  for (const char* seed : {kInc, kLoop}) {
    Captured c = runOn(seed);
    EXPECT_EQ(c.status, 0) << c.err;
  }
}

TEST(Run, MutatedObjectFilesTranslateOrFailCleanly) {
  Mutator m(20240601);
  int failed = 0;
  const int runs = 3000;
  for (int i = 0; i < runs; ++i) {
    std::string input = m.mutate(i % 2 ? kInc : kLoop);
    pelk::DiagnosticList messages;
    Captured c = runOn(input, {.collect = &messages});
    failed += c.status != 0;
    expectCleanRun(c, messages, input);
    if (HasFailure()) return;
  }
  // Both outcomes must occur, or the mutations test nothing.
  EXPECT_GT(failed, runs / 4);
  EXPECT_LT(failed, runs);
}

// As many functions as an object file has records, each of the largest frame: a data section of
// some 300 KB, which fails in the middle of the run, not only at its last flush.
std::string wideDataSection() {
  const std::string frame = std::to_string(MAX_FRAME_VARIABLES);
  std::string pairs, records;
  for (int k = 1; k <= pelk::OBJECT_MAX_SYMBOLS; ++k) {
    pairs += std::to_string(2 * k) + " 1 19 " + frame + " 0\n";
    records += "f" + std::to_string(k) + " 3 " + std::to_string(2 * k) + " 0 " + frame + "\n";
  }
  return "0 " + std::to_string(2 * pelk::OBJECT_MAX_SYMBOLS + 2) + "\n" + pairs +
         std::to_string(pelk::OBJECT_MAX_SYMBOLS) + "\n" + records;
}

// The reason is the failed write's own, however large the output.
TEST(Run, FailedWriteNamesStandardOutput) {
  for (const std::string& input : {std::string(kInc), wideDataSection()}) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    const Captured c = runOn(input, {.out = full});
    std::fclose(full);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.err, "pelkgen: error: cannot write standard output: No space left on device\n");
  }
  EXPECT_GT(runOn(wideDataSection()).out.size(), 256u * 1024);
}

// -fdiagnostics-format=json: one list, empty after a clean run. pelkgen has no warnings, so -w and
// -Werror change nothing.
TEST(Messages, JsonIsOneListAndTheWarningOptionsChangeNothing) {
  const pelk::Run json = {.messages = {.format = pelk::DiagnosticFormat::Json}};
  const Captured plain = runOn(kInc);
  const Captured clean = runOn(kInc, json);
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, plain.out);
  EXPECT_EQ(clean.err, "[]\n");
  const char cutShort[] = "4 6\n2 1 16 7 0\n4 1 19\n";
  const char noCallee[] = "4 6\n2 1 13 99 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n";
  EXPECT_EQ(runOn(cutShort, json).err,
            "[{\"kind\": \"error\", \"message\": \"the file ends where the value of pair 4 was "
            "due\", \"children\": [], \"column-origin\": 1, \"locations\": [{\"caret\": {\"file\": "
            "\"<stdin>\", \"line\": 3, \"display-column\": 7, \"byte-column\": 7, \"column\": "
            "7}}], \"fix\": \"the file was cut short: run pelkc on the program again to write it "
            "whole\"}]\n");
  EXPECT_EQ(runOn(noCallee, json).err,
            "[{\"kind\": \"error\", \"message\": \"function main (F4) calls F99, which no function "
            "record names\", \"children\": [], \"column-origin\": 1, \"locations\": [], "
            "\"fix\": \"a function named like a keyword gets no record in a.obj: give it another "
            "name\", "
            "\"program\": \"pelkgen\"}]\n");
  for (const char* input : {static_cast<const char*>(kInc), cutShort, noCallee}) {
    const Captured given = runOn(input);
    for (const pelk::MessageOptions options : {pelk::MessageOptions{.warnings = false},
                                               pelk::MessageOptions{.warningsAreErrors = true}}) {
      const Captured c = runOn(input, {.messages = options});
      EXPECT_EQ(c.status, given.status) << input;
      EXPECT_EQ(c.out, given.out) << input;
      EXPECT_EQ(c.err, given.err) << input;
    }
  }
}

// -o FILE after a refused run: the older file stays as it was.
TEST(Output, FailedRunLeavesTheOlderFile) {
  pelktest::TempDir dir;
  ASSERT_TRUE(pelktest::writeFile("prog.s", "older\n"));
  // The translation refuses the call: the silent pass meets it before anything is written.
  const Captured c =
      runOn("4 6\n2 1 13 99 0\n4 1 19 0 2\n1\nmain 3 4 0 0\n", {.outputName = "prog.s"});
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.out, "");
  EXPECT_EQ(c.err,
            "pelkgen: error: function main (F4) calls F99, which no function record names\n"
            "      = fix: a function named like a keyword gets no record in a.obj: give it another "
            "name\n");
  EXPECT_EQ(pelktest::fileText("prog.s"), "older\n");
  EXPECT_EQ(pelktest::filesIn(), std::set<std::string>{"prog.s"});
}

// main's body (do ...) with elements that are NIL (written NIL here) or literals, and a literal
// atom in the last tail where `tail` is not NIL: runs of NIL elements at the start, between
// values and at the end, passed over as a whole. The code of the body and the move of its value.
constexpr int NIL_ELEMENT = -1;

struct Elements {
  const char* name;
  std::vector<int> elements;
  int tail;  // a literal's value, or NIL_ELEMENT for none
  const char* code;
};

const Elements doElements[] = {
    {"nils_alone", {NIL_ELEMENT, NIL_ELEMENT}, NIL_ELEMENT, "mov r31 r0 r0\n"},
    {"nils_around_values", {NIL_ELEMENT, 5, NIL_ELEMENT, NIL_ELEMENT, 6, NIL_ELEMENT}, NIL_ELEMENT,
     "ld r1 #5\nld r2 #6\nmov r31 r0 r0\n"},
    {"value_last", {NIL_ELEMENT, NIL_ELEMENT, 5}, NIL_ELEMENT, "ld r1 #5\nmov r31 r1 r0\n"},
    {"nils_then_atom_tail", {NIL_ELEMENT, NIL_ELEMENT}, 7, "ld r1 #7\nmov r31 r1 r0\n"},
    {"value_nils_atom_tail", {5, NIL_ELEMENT, NIL_ELEMENT}, 7,
     "ld r1 #5\nld r2 #7\nmov r31 r2 r0\n"},
};

void PrintTo(const Elements& e, std::ostream* os) { *os << e.name; }

std::string doOf(const std::vector<int>& elements, int tail) {
  const int n = static_cast<int>(elements.size());
  const int list = 2 * n + 2, body = list + 2, main = body + 2;
  std::string text = std::to_string(main) + " " + std::to_string(main + 2) + "\n";
  // The last element's pair is the lowest; each names the one after it in its tail.
  for (int j = n - 1; j >= 0; --j) {
    const int at = 2 + 2 * (n - 1 - j);
    const int last = tail == NIL_ELEMENT ? 0 : pelk::makeAtom(pelk::Opcode::Literal, tail);
    const std::string head =
        elements[j] == NIL_ELEMENT ? " 0 0 0 " : " 1 16 " + std::to_string(elements[j]) + " ";
    text += std::to_string(at) + head + std::to_string(j == n - 1 ? last : at - 2) + "\n";
  }
  text += std::to_string(list) + " 1 3 0 " + std::to_string(list - 2) + "\n";
  text += std::to_string(body) + " 0 0 " + std::to_string(list) + " 0\n";
  text += std::to_string(main) + " 1 19 0 " + std::to_string(body) + "\n";
  return text + "1\nmain 3 " + std::to_string(main) + " 0 0\n";
}

// The code of a program's one function between its frame's entry (a frame of `top` slots) and
// its exit.
std::string bodyCode(const std::string& out, int top) {
  const std::string entryEnd = "add r30 r30 #" + std::to_string(top) + "\n";
  const std::size_t from = out.find(entryEnd), to = out.find("ld r29 @-0 r30\n");
  if (from == std::string::npos || to == std::string::npos || to < from + entryEnd.size()) {
    ADD_FAILURE() << "no frame of " << top << " slots in\n" << out;
    return {};
  }
  return out.substr(from + entryEnd.size(), to - from - entryEnd.size());
}

class DoElements : public testing::TestWithParam<Elements> {};

TEST_P(DoElements, NilsYieldNothing) {
  const Elements& e = GetParam();
  const Captured run = runOn(doOf(e.elements, e.tail));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(bodyCode(run.out, 3), e.code);
}

INSTANTIATE_TEST_SUITE_P(Run, DoElements, testing::ValuesIn(doElements),
                         [](const testing::TestParamInfo<Elements>& info) {
                           return std::string(info.param.name);
                         });

// main's body, a do whose elements are runs of NILs of `lengths`, each followed by (put.1 lit.k)
// for its k, from 1 on, and a last NIL, just above a pair that no list holds. With `plain`, every
// pair line as pelkc writes it; without, the NIL elements' lines with two blanks after the index,
// which the reader takes field by field.
std::string nilRunsThenSets(const std::vector<int>& lengths, bool plain) {
  const std::string nil = plain ? " 0 0 0 " : "  0 0 0 ";
  std::vector<std::string> lines = {"2 1 16 9 0", "4" + nil + "0"};  // from the lowest pair on
  int at = 6, link = 4;  // the next free pair, the link of the elements after
  for (int k = static_cast<int>(lengths.size()); k >= 1; --k) {
    const int value = at, set = at + 2, element = at + 4;
    lines.push_back(std::to_string(value) + " 1 16 " + std::to_string(k) + " 0");
    lines.push_back(std::to_string(set) + " 1 15 1 " + std::to_string(value));
    lines.push_back(std::to_string(element) + " 0 0 " + std::to_string(set) + " " +
                    std::to_string(link));
    link = element;
    at = element + 2;
    for (int j = 0; j < lengths[static_cast<std::size_t>(k - 1)]; ++j, at += 2) {
      lines.push_back(std::to_string(at) + nil + std::to_string(link));
      link = at;
    }
  }
  const int list = at, body = at + 2, main = at + 4;
  lines.push_back(std::to_string(list) + " 1 3 0 " + std::to_string(link));
  lines.push_back(std::to_string(body) + " 0 0 " + std::to_string(list) + " 0");
  lines.push_back(std::to_string(main) + " 1 19 1 " + std::to_string(body));
  std::string text = std::to_string(main) + " " + std::to_string(main + 2) + "\n";
  for (const std::string& l : lines) text += l + "\n";
  return text + "1\nmain 3 " + std::to_string(main) + " 0 1\n";
}

// Runs that end and begin at every place in a word of the reader's marks, and across words; read
// field by field, the same runs are passed over without marks, to the same text.
TEST(DoElements, RunsOfNilsWithAndWithoutMarks) {
  const std::vector<int> lengths = {63, 64, 65, 0, 1, 127, 128, 129, 2, 300, 62};
  const Captured run = runOn(nilRunsThenSets(lengths, true));
  ASSERT_EQ(run.status, 0) << run.err;
  std::string code;
  for (std::size_t k = 1; k <= lengths.size(); ++k)
    code += "ld r2 #" + std::to_string(k) + "\nmov r1 r2 r0\n";
  EXPECT_EQ(bodyCode(run.out, 4), code + "mov r31 r0 r0\n");
  const Captured byField = runOn(nilRunsThenSets(lengths, false));
  EXPECT_EQ(byField.status, 0);
  EXPECT_EQ(byField.out, run.out);
}

}  // namespace
}  // namespace pelkgen
