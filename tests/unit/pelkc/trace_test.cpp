// What a run records for the playground: for each pair, the source it came from; for each list
// printed, the bytes each of its lists and atoms takes. The playground puts the cursor in the
// source, takes the innermost range around it and marks that pair's pieces in the printed lists.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "compile/compiler.h"
#include "tests/support/capture.h"
#include "tests/support/facts.h"

namespace pelkc {
namespace {

struct Traced {
  std::string out, object;
  std::vector<std::string> lines;  // standard output's lines
  std::vector<std::string> source;  // the source's lines
  Trace trace;
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A run of `source` with `trace` (or none), its object file written into a stream; the run's
// standard output and its object file.
std::pair<std::string, std::string> runWith(const std::string& source, Trace* trace) {
  std::FILE* object = std::tmpfile();
  const pelktest::Captured c = pelktest::runCaptured(
      [&](const pelk::Run& r) { return run(r, trace); }, source, {.outputStream = object});
  EXPECT_EQ(c.status, 0) << source;
  std::pair<std::string, std::string> result{c.out, pelktest::contents(object)};
  std::fclose(object);
  return result;
}

Traced traced(const std::string& source) {
  Traced t;
  std::tie(t.out, t.object) = runWith(source, &t.trace);
  t.lines = linesOf(t.out);
  t.source = linesOf(source);
  return t;
}

// The source a range covers, its lines joined by "\n".
std::string sourceOf(const Traced& t, const SourceRange& r) {
  std::string s;
  for (int line = r.line; line <= r.endLine; ++line) {
    const std::string& text = t.source[static_cast<std::size_t>(line - 1)];
    const int from = line == r.line ? r.column - 1 : 0;
    const int to = line == r.endLine ? r.endColumn - 1 : static_cast<int>(text.size());
    if (line > r.line) s += "\n";
    s += text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  }
  return s;
}

bool within(const SourceRange& r, int line, int column) {
  const bool afterStart = line > r.line || (line == r.line && column >= r.column);
  const bool beforeEnd = line < r.endLine || (line == r.endLine && column < r.endColumn);
  return r.line > 0 && afterStart && beforeEnd;
}

// What the printed lists show of a pair: "LINE:TEXT" for each piece it names.
std::vector<std::string> printedOf(const Traced& t, int pair);

bool same(const SourceRange& a, const SourceRange& b) {
  return a.line == b.line && a.column == b.column && a.endLine == b.endLine &&
         a.endColumn == b.endColumn;
}

// The pair whose range is the innermost around the cursor. Where pairs share it (a form's first
// pair and the operand pair that holds the form, a function list's two pairs), the one the
// printed lists name: the node pair.
int pairAt(const Traced& t, int line, int column) {
  int best = 0;
  for (std::size_t i = 1; i < t.trace.pairs.size(); ++i) {
    const SourceRange& r = t.trace.pairs[i];
    if (!within(r, line, column)) continue;
    const int pair = static_cast<int>(i) * 2;
    const SourceRange& b = t.trace.pairs[static_cast<std::size_t>(best / 2)];
    const bool inner = best == 0 || (within(b, r.line, r.column) && !same(r, b));
    if (inner || (same(r, b) && !printedOf(t, pair).empty())) best = pair;
  }
  return best;
}

// What the printed lists show of a pair: "LINE:TEXT" for each piece it names.
std::vector<std::string> printedOf(const Traced& t, int pair) {
  std::vector<std::string> shown;
  for (const Trace::PrintedList& list : t.trace.printed) {
    for (const Trace::SubList& piece : list.lists) {
      if (piece.pair != pair) continue;
      const std::string& line = t.lines[static_cast<std::size_t>(list.line)];
      shown.push_back(std::to_string(list.line) + ":" +
                      line.substr(static_cast<std::size_t>(piece.begin),
                                  static_cast<std::size_t>(piece.end - piece.begin)));
    }
  }
  return shown;
}

const char* const PROGRAM =
    "(let g)\n"
    "(def inc (x) () (+ x 1))\n"
    "(def main () (v)\n"
    "  (do (set v (new 2))\n"
    "      (sys 1 (inc\n"
    "               41))\n"
    "      v))\n";

TEST(Trace, TheFormOrLeafAtTheCursor) {
  const struct {
    int line, column;          // the cursor
    const char* source;        // the innermost form or leaf around it
    std::vector<std::string> printed;  // what stands for it in the printed lists (call.K+n: the
                                       // call of the program's name n, pelktest::withSymbols)
  } cases[] = {
      {2, 20, "x", {"2:get.1"}},
      {2, 17, "(+ x 1)", {"2:(+ get.1 lit.1 )", "2:+"}},
      {2, 18, "(+ x 1)", {"2:(+ get.1 lit.1 )", "2:+"}},   // the head names its form
      {2, 23, "(+ x 1)", {"2:(+ get.1 lit.1 )", "2:+"}},   // its ")"
      {2, 2, "(def inc (x) () (+ x 1))", {"2:(fun.1.1 (+ get.1 lit.1 ))", "2:fun.1.1"}},
      {4, 10, "(set v (new 2))", {"4:(put.1 (new lit.2 ))", "4:put.1"}},  // set and its variable
      {4, 19, "2", {"4:lit.2"}},
      {5, 14, "(inc\n               41)", {"4:(call.K+1 lit.41 )", "4:call.K+1"}},  // over two lines
      {6, 16, "41", {"4:lit.41"}},
      {7, 7, "v", {"4:get.1"}},
  };
  const Traced t = traced(PROGRAM);
  ASSERT_EQ(t.lines.size(), 5u);
  for (const auto& c : cases) {
    const int pair = pairAt(t, c.line, c.column);
    ASSERT_GT(pair, 0) << c.line << ":" << c.column;
    EXPECT_EQ(sourceOf(t, t.trace.pairs[static_cast<std::size_t>(pair / 2)]), c.source)
        << c.line << ":" << c.column;
    std::vector<std::string> printed;
    for (const std::string& p : c.printed) printed.push_back(pelktest::withSymbols(p));
    EXPECT_EQ(printedOf(t, pair), printed) << c.line << ":" << c.column;
  }
}

// Every pair built has its range, and every piece of every printed list is a list or an atom of
// that line: each list from "(" to its ")", each atom up to its blank.
TEST(Trace, EveryPairAndEveryPiece) {
  const Traced t = traced(PROGRAM);
  const std::size_t heapEnd = std::stoul(t.object.substr(t.object.find(' ')));
  ASSERT_EQ(t.trace.pairs.size(), heapEnd / 2);  // a.obj's header: the cells below are in use
  for (std::size_t i = 1; i < t.trace.pairs.size(); ++i)
    EXPECT_GT(t.trace.pairs[i].line, 0) << "pair " << i * 2;
  ASSERT_EQ(t.trace.printed.size(), 2u);
  for (const Trace::PrintedList& list : t.trace.printed) {
    const std::string& line = t.lines[static_cast<std::size_t>(list.line)];
    ASSERT_FALSE(list.lists.empty());
    EXPECT_EQ(list.lists[0].begin, 0);
    EXPECT_EQ(list.lists[0].end, static_cast<int>(line.size()));
    for (const Trace::SubList& piece : list.lists) {
      const char first = line[static_cast<std::size_t>(piece.begin)];
      const char last = line[static_cast<std::size_t>(piece.end - 1)];
      EXPECT_TRUE(first == '(' ? last == ')' : last != ' ') << line << " " << piece.begin;
      const std::size_t end = static_cast<std::size_t>(piece.end);
      EXPECT_TRUE(first == '(' || line[end] == ' ') << line << " " << piece.end;
    }
  }
}

// A body that is one token, wrapped in a list of its own; a keyword with the token it takes; a
// list printed with elements that print as nothing; no trace: nothing recorded, the same output.
TEST(Trace, WrappedBodiesKeywordsAndNil) {
  const Traced t = traced("(def main () ()\n 5)\n(def f () () (do (sys 3 g) u))\n");
  EXPECT_EQ(t.out, "main\n(fun.0.0 (lit.5 ))\nf\n(fun.0.0 (do (sys.3 )))\n");
  EXPECT_EQ(printedOf(t, pairAt(t, 2, 2)), std::vector<std::string>({"1:(lit.5 )", "1:lit.5"}));
  EXPECT_EQ(sourceOf(t, t.trace.pairs[static_cast<std::size_t>(pairAt(t, 2, 2) / 2)]), "5");
  EXPECT_EQ(printedOf(t, pairAt(t, 3, 20)), std::vector<std::string>({"3:(sys.3 )", "3:sys.3"}));
  // The undeclared g and u are NIL: their pairs have ranges, no printed piece.
  EXPECT_EQ(sourceOf(t, t.trace.pairs[static_cast<std::size_t>(pairAt(t, 3, 28) / 2)]), "u");
  EXPECT_TRUE(printedOf(t, pairAt(t, 3, 28)).empty());

  const Traced withTrace = traced(PROGRAM);
  EXPECT_EQ(runWith(PROGRAM, nullptr), std::make_pair(withTrace.out, withTrace.object));
}

}  // namespace
}  // namespace pelkc
