#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compile/error.h"
#include "compile/symtab.h"

namespace pelkc {
namespace {

using namespace pelk;

// Each keyword's row in the keyword table is its symbol index, with the row's type and value.
TEST(SymbolTable, KeywordsFillTheFirstEntries) {
  auto names = std::make_unique<SymbolTable>();
  names->initNames();
  ASSERT_EQ(names->numNames, KEYWORD_COUNT);
  for (int i = 0; i < KEYWORD_COUNT; ++i) {
    const Keyword& k = KEYWORDS[i];
    const symrec& s = names->symtab[static_cast<std::size_t>(i)];
    EXPECT_EQ(names->install(k.name), i) << k.name;
    EXPECT_EQ(s.type, k.type) << k.name;
    EXPECT_EQ(s.val, k.value) << k.name;
  }
}

TEST(SymbolTable, NewNamesAreUndeclaredAndKeepTheirIndex) {
  auto names = std::make_unique<SymbolTable>();
  names->initNames();
  EXPECT_EQ(names->install("x"), 14);
  EXPECT_EQ(names->install("If"), 15);          // names differ by case
  EXPECT_EQ(names->install("def"), 16);         // not a keyword
  EXPECT_EQ(names->install("abcdefgh"), 17);
  EXPECT_EQ(names->install("abcdefghijklmnopqr"), 18);   // equal in the first eight bytes
  EXPECT_EQ(names->install("abcdefghijklmnopqs"), 19);
  EXPECT_EQ(names->install("abcdefghijklmnopqr"), 18);
  EXPECT_EQ(names->install("x"), 14);
  for (int i = 14; i < names->numNames; ++i) {
    const symrec& s = names->symtab[static_cast<std::size_t>(i)];
    EXPECT_EQ(s.type, SymbolType::Undeclared);
    EXPECT_EQ(s.val, 0);
    EXPECT_EQ(s.arity, 0);
    EXPECT_EQ(s.lv, 0);
  }
}

TEST(SymbolTable, LocalsTakeOverAnyEntry) {
  auto names = std::make_unique<SymbolTable>();
  names->initNames();
  names->installLocal("a");
  names->installLocal("if");
  EXPECT_EQ(names->numLocal, 2);
  EXPECT_EQ(names->symtab[14].type, SymbolType::Local);
  EXPECT_EQ(names->symtab[14].val, 1);
  EXPECT_EQ(names->symtab[0].type, SymbolType::Local);
  EXPECT_EQ(names->symtab[0].val, 2);
}

TEST(SymbolTable, ThousandthEntryFitsAndTheNextOverflows) {
  auto names = std::make_unique<SymbolTable>();
  names->initNames();
  for (int i = NKEYWORDS; i < MAXNAMES; ++i)
    EXPECT_EQ(names->install(("n" + std::to_string(i)).c_str()), i);
  EXPECT_EQ(names->install("n999"), 999);   // an old name still found in a full table
  try {
    names->install("one-more");
    FAIL() << "no overflow";
  } catch (const Error& e) {
    EXPECT_STREQ(e.message.data(), "symtab overflow");
  }
  EXPECT_EQ(names->numNames, MAXNAMES);
}

}  // namespace
}  // namespace pelkc
