// A few hundred generated programs through pelkc, pelkgen and kivasm, in-process, in a private
// working directory. Each stage must succeed or stop with one of its own messages and status 1,
// and what it writes must be what the program calls for:
//
// - pelkc: its whole standard output, and in a.obj the header, one line per pair and the symbol
//   lines, exactly as the generator worked them out; a refused program (a fault put in on
//   purpose) ends with the message and line the generator expects, and leaves no a.obj.
// - pelkgen: the data section, and for each routine its comment, entry label and frame exactly;
//   every body line is an instruction form of the code generator, every label is placed once and
//   the labels run from L1 without a gap. It may refuse a program only for a function record with
//   too many locals (the message is expected exactly), for a routine whose frame would have too
//   many locals, or for a routine that runs out of registers.
// - kivasm: the listing exactly, and the object code as the encoding table gives it for each
//   instruction line. It may refuse an assembly text only for an undefined symbol that the
//   source explains:
//     * a call with more arguments than the callee has parameters and locals stores the extra
//       ones in the slots F<n>_0, F<n>_-1, ..., which the data section lacks;
//     * a call to a function defined (again) after main jumps to the label F<n> of a routine that
//       is not printed;
//     * set, vec or setv of a name never declared works on G0;
//     * a function defined again later: the data section has the last definition's slots only,
//       yet the earlier routine loads its parameters from its own slots F<n>_k.
//   The message must name the first undefined symbol of the text, on its line, and every
//   undefined symbol of the text must be one of those.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "codegen/emit.h"
#include "codegen/gencode.h"
#include "compile/compiler.h"
#include "tests/gen/generator.h"
#include "tests/support/capture.h"

namespace {

namespace fs = std::filesystem;
using gen::Program;
using gen::Reason;

constexpr std::uint64_t kPrograms = 400;

using pelktest::fileText;
using Result = pelktest::Captured;

// One stage on `input`, as the program would run with it on standard input.
Result runStage(const std::string& input, pelk::RunFunction stage) {
  return pelktest::runCaptured(stage, input);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream s(text);
  for (std::string l; std::getline(s, l);) v.push_back(l);
  return v;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> v;
  std::istringstream s(line);
  for (std::string f; s >> f;) v.push_back(f);
  return v;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool isNumber(const std::string& s) {
  std::size_t i = s.size() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The frame of a routine, as the calling convention lays it out.
std::string preamble(int n, int arity, int variables) {
  std::string s;
  const int top = variables + 2;
  for (int i = 1; i <= top; ++i)
    s += "st @+" + std::to_string(i) + " r30 r" + std::to_string(i) + "\n";
  s += "st @+" + std::to_string(top + 1) + " r30 r29\nadd r30 r30 #" + std::to_string(top + 1) +
       "\n";
  for (int k = variables; k > variables - arity; --k)
    s += "ld r" + std::to_string(k) + " F" + std::to_string(n) + "_" + std::to_string(k) + "\n";
  return s;
}

std::string postamble(int variables) {
  std::string s = "ld r29 @-0 r30\n";
  const int top = variables + 2;
  for (int i = 1; i <= top; ++i)
    s += "ld r" + std::to_string(i) + " @-" + std::to_string(top - i + 1) + " r30\n";
  return s + "sub r30 r30 #" + std::to_string(top + 1) + "\njr r29\n";
}

// Encodes the code generator's instruction forms the way the assembler's encoding table says, with
// the values that the data section and the labels give; collects the symbols nothing defines.
class Encoder {
 public:
  explicit Encoder(const std::vector<std::string>& text) {
    static const char* const conditions[] = {"ALWAYS", "EQ", "NEQ", "LT", "LE", "GE", "GT"};
    static const char* const traps[] = {"STOP", "PRINT", "PRINTC", "NEW"};
    for (int r = 0; r < 32; ++r) values_["R" + std::to_string(r)] = r;
    for (int i = 0; i < 7; ++i) values_[conditions[i]] = i;
    for (int i = 0; i < 4; ++i) values_[traps[i]] = i;
    bool data = true;
    int address = 0;
    for (const std::string& l : text) {
      std::vector<std::string> f = fields(l);
      if (f.empty() || f[0] == ";;" || f[0] == ".s" || f[0] == ".c") continue;
      if (f[0] == ".a")
        data = false;
      else if (data)
        values_.emplace(upper(f[0]), std::stoi(f[1]));
      else if (f[0][0] == ':')
        values_[upper(f[0].substr(1))] = address;
      else if (f[0] != ".e")
        ++address;
    }
  }

  // The record for an instruction line, or "" for a line the code generator never writes.
  std::string encode(const std::string& line) {
    const std::vector<std::string> f = fields(line);
    const std::string op = upper(f[0]);
    const std::size_t n = f.size();
    char buf[80];
    auto rec = [&](const char* format, int a, int b, int c = 0, int d = 0) {
      std::snprintf(buf, sizeof buf, format, a, b, c, d);
      return std::string(buf);
    };
    if ((op == "LD" || op == "ST") && n >= 3) {
      const bool ld = op == "LD";
      const std::string& m = f[ld ? 2 : 1];
      const bool two = m[0] == '@' || m[0] == '+';
      if (n != (two ? 4u : 3u)) return "";
      const int reg = value(ld ? f[1] : f[n - 1]);
      const int part = value(m[0] == '#' || two ? m.substr(1) : m);
      const int base = two ? value(f[ld ? 3 : 2]) : 0;
      if (m[0] == '#') return ld ? rec("L 2 %d %d\n", reg, part) : "";
      if (m[0] == '@') return rec(ld ? "D 1 %d %d %d\n" : "D 4 %d %d %d\n", reg, base, part);
      if (m[0] == '+') return rec(ld ? "X 31 %d %d %d 9\n" : "X 31 %d %d %d 10\n", reg, part, base);
      return rec(ld ? "L 0 %d %d\n" : "L 3 %d %d\n", reg, part);
    }
    const std::map<std::string, int> arith = {{"ADD", 5}, {"SUB", 6}, {"OR", 10}, {"MOV", 10}};
    if (arith.count(op) && n == 4) {
      const int code = arith.at(op);
      if (f[3][0] == '#')
        return rec("D %d %d %d %d\n", code + 2, value(f[1]), value(f[2]), value(f[3].substr(1)));
      return rec("X 31 %d %d %d %d\n", value(f[1]), value(f[2]), value(f[3]), code - 5);
    }
    if (op == "JMP" && n == 3) return rec("L 5 %d %d\n", value(f[1]), value(f[2]));
    if (op == "JAL" && n == 3) return rec("L 6 %d %d\n", value(f[1]), value(f[2]));
    if (op == "JR" && n == 2) return rec("X 31 %d 0 0 11\n", value(f[1]), 0);
    if (op == "TRAP" && n == 3) return rec("X 31 %d %d 0 12\n", value(f[1]), value(f[2]));
    return "";
  }

  // The symbols the lines encoded so far named without a definition, in order.
  const std::vector<std::string>& undefined() const { return undefined_; }

 private:
  int value(const std::string& token) {
    if (isNumber(token))
      return token.find_first_of("0123456789") == std::string::npos ? 0 : std::stoi(token);
    const std::string name = upper(token);
    auto it = values_.find(name);
    if (it != values_.end()) return it->second;
    undefined_.push_back(name);
    return INT32_MIN;
  }

  std::map<std::string, int> values_;
  std::vector<std::string> undefined_;
};

// What the generated programs came to, so that the run can show it covered each case.
struct Tally {
  int faults = 0, translated = 0, pelkgenRefused = 0, assembled = 0;
  std::map<Reason, int> refused;
};

class Chain {
 public:
  Chain(const Program& p, Tally& tally) : p_(p), tally_(tally) {}

  void run() {
    std::remove("a.obj");
    std::remove("a.lis");
    if (!frontEnd()) return;
    const std::string text = codeGen();
    if (!text.empty()) assemble(text);
  }

 private:
  bool frontEnd() {
    const Result r = runStage(p_.source, pelkc::run);
    EXPECT_EQ(r.status, p_.pelkcStatus);
    EXPECT_EQ(r.out, p_.pelkcOut);
    EXPECT_EQ(fs::exists("a.obj"), p_.pelkcStatus == 0);
    if (p_.pelkcStatus != 0 || r.status != 0) {
      ++tally_.faults;
      return false;
    }
    obj_ = fileText("a.obj");
    const std::vector<std::string> l = lines(obj_);
    const int pairs = (p_.heapEnd - 2) / 2;
    if (l.empty()) return false;
    EXPECT_EQ(l[0], std::to_string(p_.start) + " " + std::to_string(p_.heapEnd));
    for (std::size_t k = 1; k <= static_cast<std::size_t>(pairs) && k < l.size(); ++k) {
      const std::vector<std::string> f = fields(l[k]);
      EXPECT_TRUE(f.size() == 5 && f[0] == std::to_string(2 * k)) << "pair line " << l[k];
    }
    std::string symbols;
    for (std::size_t k = static_cast<std::size_t>(pairs) + 1; k < l.size(); ++k)
      symbols += l[k] + "\n";
    EXPECT_EQ(symbols, p_.symbols);
    return !::testing::Test::HasFailure();
  }

  // The program text, or "" when pelkgen refused the object file as it may.
  std::string codeGen() {
    const Result r = runStage(obj_, pelkgen::run);
    if (!p_.loadError.empty()) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, p_.loadError);
      ++tally_.pelkgenRefused;
      return "";
    }
    if (r.status != 0) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(refusalExplained(r.err)) << "pelkgen: " << r.err;
      ++tally_.pelkgenRefused;
      return "";
    }
    EXPECT_EQ(r.err, "");
    for (const gen::Routine& rt : p_.routines)
      EXPECT_LE(rt.variables, pelkgen::MAX_FRAME_VARIABLES) << "routine " << rt.number;
    checkProgramText(r.out);
    ++tally_.translated;
    return ::testing::Test::HasFailure() ? "" : r.out;
  }

  // A routine that runs out of registers, or the first routine whose frame holds too many locals.
  // The message names a routine by its record's name and label, or by its label alone.
  bool refusalExplained(const std::string& err) {
    const std::string head = "pelkgen: error: function ";
    for (const gen::Routine& rt : p_.routines) {
      const std::string label = "F" + std::to_string(rt.number);
      const auto names = [&](const std::string& rest) {
        return err == head + label + rest ||
               (err.starts_with(head) && err.ends_with(" (" + label + ")" + rest));
      };
      const std::string registers =
          " needs more registers than r1 to r" + std::to_string(pelkgen::HIGHEST_TEMPORARY) +
          " hold at once\n      = fix: keep part of the expression in a local with set, or nest it "
          "less deeply\n";
      const std::string locals =
          " has " + std::to_string(rt.variables) + " parameters and locals, more than the " +
          std::to_string(pelkgen::MAX_FRAME_VARIABLES) +
          " a routine's frame holds\n      = fix: give it fewer parameters and locals, and keep "
          "other values in global variables\n";
      const bool tooLarge = rt.variables > pelkgen::MAX_FRAME_VARIABLES;
      if (names(registers) || (tooLarge && names(locals))) return true;
      if (tooLarge) return false;  // translation stops at this routine
    }
    return false;
  }

  void checkProgramText(const std::string& text) {
    std::string want = ".s\n" + p_.data + ".a 0\n.c\n";
    ASSERT_EQ(text.compare(0, want.size(), want), 0) << "data section:\n"
                                                     << text.substr(0, want.size());
    std::size_t at = want.size();
    std::set<int> placed;
    std::vector<int> jumps;
    for (const gen::Routine& rt : p_.routines) {
      const std::string head = rt.comment + ":F" + std::to_string(rt.number) + "\n" +
                               preamble(rt.number, rt.arity, rt.variables);
      ASSERT_EQ(text.compare(at, head.size(), head), 0) << "routine " << rt.number << ":\n"
                                                        << text.substr(at, head.size());
      at += head.size();
      const std::size_t exit = text.find("ld r29 @-0 r30\n", at);
      ASSERT_NE(exit, std::string::npos);
      const std::string tail = postamble(rt.variables) + "\n";
      ASSERT_EQ(text.compare(exit, tail.size(), tail), 0) << "routine " << rt.number << " ends:\n"
                                                          << text.substr(exit, tail.size());
      const std::vector<std::string> body = lines(text.substr(at, exit - at));
      ASSERT_FALSE(body.empty());
      EXPECT_EQ(body.back().rfind("mov r31 r", 0), 0u) << body.back();
      std::vector<std::string> events;
      for (const std::string& l : body) {
        const std::vector<std::string> f = fields(l);
        if (l.rfind("jal ", 0) == 0)
          events.push_back(l);
        else if (l.rfind("trap ", 0) == 0)
          events.push_back(f[0] + " " + f[1]);
        else if (f.size() == 3 && (f[0] == "ld" || f[0] == "st")) {
          const std::string& mem = f[0] == "st" ? f[1] : f[2];  // a global, or a callee's slot
          if (mem[0] == 'G' || mem[0] == 'F') events.push_back(f[0] + " " + mem);
        }
        if (l[0] == ':') {
          EXPECT_EQ(l[1], 'L') << l;
          EXPECT_TRUE(placed.insert(std::stoi(l.substr(2))).second) << l << " placed twice";
        } else if (l.rfind("jmp ", 0) == 0) {
          jumps.push_back(std::stoi(l.substr(l.rfind(" L") + 2)));
        }
      }
      EXPECT_EQ(events, rt.events) << "routine " << rt.number;
      at = exit + tail.size();
    }
    EXPECT_EQ(text.substr(at), ".e\n");
    if (!placed.empty()) {
      EXPECT_EQ(*placed.begin(), 1);
      EXPECT_EQ(*placed.rbegin(), static_cast<int>(placed.size()));
    }
    for (int j : jumps) EXPECT_TRUE(placed.count(j)) << "jump to L" << j;
  }

  void assemble(const std::string& text) {
    const Result r = runStage(text, kivasm::run);
    const std::vector<std::string> l = lines(text);
    Encoder enc(l);
    std::string code = "a 0\n", listing;
    int address = 0;
    std::size_t firstLine = 0;
    bool inCode = false;
    for (std::size_t i = 0; i < l.size(); ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "%4d ", address);
      listing += number + l[i] + "\n";
      const std::vector<std::string> f = fields(l[i]);
      if (f.empty() || f[0] == ";;" || f[0][0] == ':' || f[0][0] == '.') {
        inCode = inCode || f == std::vector<std::string>{".c"};
        continue;
      }
      if (!inCode) continue;
      const std::size_t known = enc.undefined().size();
      const std::string rec = enc.encode(l[i]);
      EXPECT_NE(rec, "") << "pelkgen wrote the line: " << l[i];
      code += rec;
      ++address;
      if (firstLine == 0 && enc.undefined().size() > known) firstLine = i + 1;
    }
    code += "e\n";
    EXPECT_EQ(fileText("a.lis"), listing);
    if (enc.undefined().empty()) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, code);
      ++tally_.assembled;
      return;
    }
    const std::string& first = enc.undefined().front();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "line " + std::to_string(firstLine) + " error : undefined symbol symbol " +
                         first + "\n");
    for (const std::string& s : enc.undefined())
      EXPECT_TRUE(p_.explained.count(s))
          << "undefined symbol " << s << " that the source does not explain";
    if (p_.explained.count(first)) ++tally_.refused[p_.explained.at(first)];
  }

  const Program& p_;
  Tally& tally_;
  std::string obj_;
};

// A fresh directory to work in, removed afterwards.
class Scratch {
 public:
  Scratch() : home_(fs::current_path()) {
    std::string dir = (fs::temp_directory_path() / "pelk-gen-XXXXXX").string();
    if (!mkdtemp(dir.data()))
      throw fs::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
    dir_ = dir;
    fs::current_path(dir_);
  }
  ~Scratch() {
    fs::current_path(home_);
    fs::remove_all(dir_);
  }

 private:
  fs::path home_, dir_;
};

TEST(GeneratedPrograms, EveryStageSucceedsOrStopsAsItMay) {
  Scratch scratch;
  Tally tally;
  for (std::uint64_t seed = 1; seed <= kPrograms; ++seed) {
    const Program p = gen::generate(seed);
    Chain(p, tally).run();
    if (HasFailure()) {
      ADD_FAILURE() << "program " << seed << " (genpelk " << seed << " prints it):\n" << p.source;
      return;
    }
  }
  // The mix that makes the run worth its time: most programs go through, and each kind of
  // refusal turns up.
  EXPECT_GT(tally.assembled, static_cast<int>(kPrograms) / 2);
  EXPECT_GT(tally.faults, 0);
  EXPECT_GT(tally.pelkgenRefused, 0);
  for (Reason r :
       {Reason::ExtraArgument, Reason::LateCallee, Reason::UndeclaredName, Reason::Redefined})
    EXPECT_GT(tally.refused[r], 0) << "no program refused for reason " << static_cast<int>(r);
  std::printf(
      "%d refused by pelkc, %d by pelkgen, %d translated, %d assembled; kivasm refused %d for an "
      "extra argument, %d for a late callee, %d for an undeclared name, %d for a redefinition\n",
      tally.faults, tally.pelkgenRefused, tally.translated, tally.assembled,
      tally.refused[Reason::ExtraArgument], tally.refused[Reason::LateCallee],
      tally.refused[Reason::UndeclaredName], tally.refused[Reason::Redefined]);
}

}  // namespace
