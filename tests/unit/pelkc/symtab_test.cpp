#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compile/symtab.h"

namespace pelkc {
namespace {

using namespace pelk;

TEST(SymbolTable, KeywordsComeFirstAndNamesFollow) {
  auto names = std::make_unique<SymbolTable>();
  names->enterKeywords();
  EXPECT_EQ(names->install("if"), 0);
  EXPECT_EQ((*names)[0].type, SymbolType::Operator);
  EXPECT_EQ((*names)[0].value, number(Opcode::If));
  for (int i = 0; i < KEYWORD_COUNT; ++i) {  // each at its row of the keyword table
    EXPECT_EQ(names->install(KEYWORDS[i].name), i) << KEYWORDS[i].name;
    EXPECT_EQ((*names)[i].type, KEYWORDS[i].type) << KEYWORDS[i].name;
    EXPECT_EQ((*names)[i].value, KEYWORDS[i].value) << KEYWORDS[i].name;
  }
  const int first = KEYWORD_COUNT;
  EXPECT_EQ(names->install("x"), first);
  EXPECT_EQ(names->install("If"), first + 1);    // names differ by case
  EXPECT_EQ(names->install("def"), first + 2);   // not a keyword
  EXPECT_EQ(names->install("abcdefghijklmnopqr"), first + 3);
  EXPECT_EQ(names->install("abcdefghijklmnopqs"), first + 4);  // equal in the first 17 bytes
  EXPECT_EQ(names->install("abcdefghijklmnopqr"), first + 3);
  EXPECT_EQ(names->install("x"), first);
  EXPECT_EQ(names->find("y"), -1);
  EXPECT_EQ(names->size(), first + 5);
  for (int i = first; i < names->size(); ++i) {
    EXPECT_EQ((*names)[i].type, SymbolType::Undeclared);
    EXPECT_EQ((*names)[i].value, 0);
  }
}

// The index finds every name at the entry it was given, in a full table of names that crowd
// together: they differ in their last bytes only.
TEST(SymbolTable, FullTableFindsEveryName) {
  auto names = std::make_unique<SymbolTable>();
  names->enterKeywords();
  auto nameOf = [](int i) { return "name_of_length_" + std::to_string(i); };
  for (int i = KEYWORD_COUNT; i < SymbolTable::CAPACITY; ++i)
    ASSERT_EQ(names->install(nameOf(i).c_str()), i);
  for (int i = KEYWORD_COUNT; i < SymbolTable::CAPACITY; ++i) {
    EXPECT_EQ(names->install(nameOf(i).c_str()), i);
    EXPECT_EQ(names->find(nameOf(i).c_str()), i);
  }
  EXPECT_EQ(names->install("one-more"), -1);
  EXPECT_EQ(names->size(), SymbolTable::CAPACITY);
}

}  // namespace
}  // namespace pelkc
