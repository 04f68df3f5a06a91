// The loaded heap and symbol table, which the program's output shows only in part.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/objread.h"

namespace pelk {
namespace {

// The object file of (def add2 (a b) () (+ a b)) and (def main () () (sys 1 (add2 3 4))).
const char kAdd2[] =
    "24 26\n2 1 14 1 0\n4 1 14 2 2\n6 1 6 0 4\n8 0 0 6 0\n10 1 19 514 8\n12 1 16 4 0\n"
    "14 1 16 3 12\n16 1 13 10 14\n18 0 0 16 0\n20 1 20 1 18\n22 0 0 20 0\n24 1 19 0 22\n"
    "2\nadd2 3 10 2 2\nmain 3 24 0 0\n";

std::unique_ptr<ObjectFile> load(const std::string& text) {
  std::FILE* in = std::tmpfile();
  std::fputs(text.c_str(), in);
  std::rewind(in);
  auto obj = std::make_unique<ObjectFile>();
  obj->load(in);
  std::fclose(in);
  return obj;
}

TEST(ObjRead, LoadsCellsAndRecordsOfTheExample) {
  auto obj = load(kAdd2);
  EXPECT_EQ(obj->mainList, 24);
  EXPECT_EQ(obj->heapSize, 26);
  const Cell cells[] = {
      makeAtom(Opcode::GetLocal, 1), NIL, makeAtom(Opcode::GetLocal, 2), 2,  makeAtom(Opcode::Add, 0), 4,
      6, NIL, makeAtom(Opcode::Function, 514), 8, makeAtom(Opcode::Literal, 4), NIL,
      makeAtom(Opcode::Literal, 3), 12, makeAtom(Opcode::Call, 10), 14, 16, NIL,
      makeAtom(Opcode::Sys, 1), 18, 20, NIL, makeAtom(Opcode::Function, 0), 22,
  };
  for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(obj->cells[i + 2], cells[i]) << i + 2;
  ASSERT_EQ(obj->symbolCount, 2);
  EXPECT_STREQ(obj->symbols[0].name.data(), "add2");
  EXPECT_EQ(obj->symbols[0].lv, 2);
  EXPECT_STREQ(obj->symbols[1].name.data(), "main");
  EXPECT_EQ(obj->findSymbol(SymbolType::Function, 10), &obj->symbols[0]);
  EXPECT_EQ(obj->findSymbol(SymbolType::Function, 24), &obj->symbols[1]);
  EXPECT_EQ(obj->findSymbol(SymbolType::Function, 12), nullptr);
  EXPECT_EQ(obj->findSymbol(SymbolType::Global, 10), nullptr);
}

// Line breaks do not matter to the reader, but they count for the messages.
TEST(ObjRead, FieldsMayBreakAnywhereAndCrlfCounts) {
  auto obj = load("4\n6 2\t1 16\r\n7 0 4 1 19 0 2 1 main\f3 4 0 0");
  EXPECT_EQ(obj->mainList, 4);
  EXPECT_EQ(obj->cells[4], makeAtom(Opcode::Function, 0));
  EXPECT_EQ(obj->symbolCount, 1);
  try {
    load("4 6\r\n2 1 16 7 0\r\n\r\n4 1 19 0 x\r\n");
    FAIL() << "a bad tail was accepted";
  } catch (const GeneratorError& e) {
    EXPECT_EQ(e.line, 4);
    EXPECT_STREQ(e.text, "the tail of pair 4 is not a decimal number");
  }
}

}  // namespace
}  // namespace pelk
