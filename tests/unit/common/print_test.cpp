// The list notation of both programs: what each atom prints as, how lists nest, and the comment
// lines that go on over several lines of a width.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "common/print.h"
#include "tests/support/capture.h"

namespace pelk {
namespace {

// A few cells and the printer over them.
struct Heap {
  std::array<Cell, 1024> cells{};
  std::array<std::uint64_t, 1024 / 2 / 64> nilMarks{};  // none set unless a test sets them
  int next = 2;

  Cell cons(Cell head, Cell tail) {
    cells[static_cast<std::size_t>(next)] = head;
    cells[static_cast<std::size_t>(next + 1)] = tail;
    next += 2;
    return next - 2;
  }
  Cell list(std::initializer_list<Cell> elements) {
    Cell l = NIL;
    for (auto e = elements.end(); e != elements.begin();) l = cons(*--e, l);
    return l;
  }

  // What the printer of `dialect` prints for e, on one line or on lines of `width`.
  std::string printed(Cell e, Dialect dialect, int width = 0, bool marked = false) {
    auto printer =
        std::make_unique<ListPrinter>(cells.data(), dialect, marked ? nilMarks.data() : nullptr);
    return pelktest::written([&](std::FILE* f) {
      Out out(f);
      if (width) {
        out.put(";; ");
        printer->print(out, e, width, ";; ");
      } else {
        printer->print(out, e);
      }
    });
  }
};

TEST(ListPrinter, EachAtomInBothDialects) {
  const struct {
    Cell atom;
    const char* frontEnd;
    const char* codeGen;
  } cases[] = {
      {makeAtom(Opcode::If, 0), "if ", "if "},
      {makeAtom(Opcode::Add, 0), "+ ", "+ "},
      {makeAtom(Opcode::Literal, 5), "lit.5 ", "lit.5 "},
      {makeAtom(Opcode::Literal, -1), "lit.16777215 ", "lit.16777215 "},
      {makeAtom(Opcode::Call, 10), "call.10 ", "call.10 "},
      {makeAtom(Opcode::Function, funValue(2, 3)), "fun.2.3 ", "fun.2.3 "},
      {makeAtom(Opcode::Sys, 1), "sys.1 ", "sys "},
      {makeAtom(Opcode::LoadGlobal, 2), "ld.2 ", "ld.2 "},
      {makeAtom(Opcode::StoreGlobalIndexed, 1), "sty.1 ", "sty.1 "},
      // The texts of values below 8 are made in advance, the others as they are printed: each
      // form on both sides of that edge.
      {makeAtom(Opcode::Literal, 0), "lit.0 ", "lit.0 "},
      {makeAtom(Opcode::Call, 7), "call.7 ", "call.7 "},
      {makeAtom(Opcode::Call, 8), "call.8 ", "call.8 "},
      {makeAtom(Opcode::While, 7), "while ", "while "},
      {makeAtom(Opcode::While, 8), "while ", "while "},
      {makeAtom(Opcode::Function, funValue(0, 7)), "fun.0.7 ", "fun.0.7 "},
      {makeAtom(Opcode::Function, funValue(0, 8)), "fun.0.8 ", "fun.0.8 "},
      {makeAtom(Opcode::Function, funValue(1, 0)), "fun.1.0 ", "fun.1.0 "},
      {makeAtom(Opcode::Sys, 7), "sys.7 ", "sys "},
      {makeAtom(Opcode::Sys, 8), "sys.8 ", "sys "},
      // No opcode, or a keyword's value: nothing at all.
      {makeAtom(static_cast<Opcode>(0), 3), "", ""},
      {makeAtom(static_cast<Opcode>(number(VariableKeyword::Set)), 3), "", ""},
      {makeAtom(static_cast<Opcode>(29), 0), "", ""},
      {makeAtom(static_cast<Opcode>(31), 7), "", ""},
      {makeAtom(static_cast<Opcode>(32 + number(Opcode::If)), 0), "", ""},
      {makeAtom(static_cast<Opcode>(64 + number(Opcode::Literal)), 7), "", ""},
      {makeAtom(static_cast<Opcode>(OPCODE_MASK), 8), "", ""},
  };
  Heap h;
  for (const auto& c : cases) {
    EXPECT_EQ(h.printed(c.atom, Dialect::FrontEnd), c.frontEnd) << c.frontEnd;
    EXPECT_EQ(h.printed(c.atom, Dialect::CodeGen), c.codeGen) << c.codeGen;
  }
}

TEST(ListPrinter, ListsNestWithoutBlanksAfterTheirBrackets) {
  Heap h;
  const Cell get1 = makeAtom(Opcode::GetLocal, 1), get2 = makeAtom(Opcode::GetLocal, 2);
  const Cell less = h.list({makeAtom(Opcode::Less, 0), get1, get2});
  const Cell conditional = h.list({makeAtom(Opcode::If, 0), less, get1, get2});
  const Cell empty = h.cons(NIL, NIL);
  const Cell withNil = h.list({makeAtom(Opcode::Do, 0), NIL, get1});
  const Cell atomTail = h.cons(makeAtom(Opcode::Sys, 1), makeAtom(Opcode::Literal, 7));
  const Cell nested = h.list({h.list({h.list({get1})})});
  const struct {
    Cell e;
    const char* text;
  } cases[] = {
      {NIL, ""},
      {conditional, "(if (< get.1 get.2 )get.1 get.2 )"},
      {empty, "()"},
      {withNil, "(do get.1 )"},      // a NIL element vanishes
      {atomTail, "(sys lit.7 )"},    // an atom in a tail prints as the last element
      {nested, "(((get.1 )))"},
  };
  for (const auto& c : cases) EXPECT_EQ(h.printed(c.e, Dialect::CodeGen), c.text) << c.text;
}

TEST(ListPrinter, LongListsGoOnOverLinesOfTheWidth) {
  Heap h;
  const Cell l = h.list({makeAtom(Opcode::Do, 0), makeAtom(Opcode::Literal, 1),
                         makeAtom(Opcode::Literal, 2)});
  const struct {
    int width;
    const char* text;
  } cases[] = {
      {20, ";; (do lit.1 lit.2 )"},       // exactly the width
      {19, ";; (do lit.1 lit.2 \n;; )"},  // one short: the parenthesis goes on
      {13, ";; (do lit.1 \n;; lit.2 )"},
      {12, ";; (do \n;; lit.1 \n;; lit.2 )"},  // an atom is never split
  };
  for (const auto& c : cases) EXPECT_EQ(h.printed(l, Dialect::CodeGen, c.width), c.text) << c.width;
  // A width holds for its own call only.
  auto printer = std::make_unique<ListPrinter>(h.cells.data(), Dialect::CodeGen);
  Out silent;
  printer->print(silent, l, 12, ";; ");
  EXPECT_EQ(pelktest::written([&](std::FILE* f) {
              Out out(f);
              printer->print(out, l);
            }),
            "(do lit.1 lit.2 )");
}

// Runs of NIL elements laid out one below the other, as the front end lays them out, each pair's
// mark set: runs that end and begin at every place in a word of marks and across words, and a
// NIL element whose tail is NIL just above a pair of another list, which no mark may lead to.
TEST(ListPrinter, RunsOfNilsPassedOverThroughTheMarks) {
  Heap h;
  const Cell other = h.cons(makeAtom(Opcode::Literal, 9), NIL);
  Cell l = h.cons(NIL, NIL);
  const auto nils = [&](int count) {
    for (int j = 0; j < count; ++j) {
      l = h.cons(NIL, l);
      const auto bit = static_cast<std::size_t>(l / 2);
      h.nilMarks[bit / 64] |= std::uint64_t{1} << bit % 64;
    }
  };
  l = h.cons(makeAtom(Opcode::Literal, 3), l);
  nils(130);
  l = h.cons(h.list({makeAtom(Opcode::Literal, 2)}), l);
  nils(64);
  l = h.cons(makeAtom(Opcode::Literal, 1), l);
  nils(63);
  l = h.cons(makeAtom(Opcode::Do, 0), l);
  ASSERT_LT(h.next, static_cast<int>(h.cells.size()));
  EXPECT_EQ(h.printed(l, Dialect::CodeGen, 0, true), "(do lit.1 (lit.2 )lit.3 )");
  EXPECT_EQ(h.printed(l, Dialect::CodeGen, 80, true), ";; (do lit.1 (lit.2 )lit.3 )");
  EXPECT_EQ(h.printed(other, Dialect::CodeGen, 0, true), "(lit.9 )");
}

}  // namespace
}  // namespace pelk
