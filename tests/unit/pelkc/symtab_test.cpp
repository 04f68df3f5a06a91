#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compile/error.h"
#include "compile/symtab.h"

namespace pelkc {
namespace {

using namespace pelk;

TEST(SymbolTable, KeywordsFillTheFirstFourteenEntries) {
  const struct {
    const char* key;
    int type, val;
  } keywords[] = {
      {"if", tyOP, xIF},     {"while", tyOP, xWHILE}, {"set", tyOPX, ySET}, {"setv", tyOPX, ySETV},
      {"do", tyOP, xDO},     {"new", tyOP, xNEW},     {"+", tyOP, xADD},    {"-", tyOP, xSUB},
      {"=", tyOP, xEQ},      {"<", tyOP, xLT},        {">", tyOP, xGT},     {"vec", tyOPX, yVEC},
      {"sys", tySYS, xSYS},  {"let", tyOPX, yLET},
  };
  auto names = std::make_unique<SymbolTable>();
  names->initNames();
  ASSERT_EQ(names->numNames, NKEYWORDS);
  for (int i = 0; i < NKEYWORDS; ++i) {
    const symrec& s = names->symtab[static_cast<std::size_t>(i)];
    EXPECT_STREQ(s.name, keywords[i].key);
    EXPECT_EQ(s.type, keywords[i].type) << keywords[i].key;
    EXPECT_EQ(s.val, keywords[i].val) << keywords[i].key;
    EXPECT_EQ(names->install(keywords[i].key), i);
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
    EXPECT_EQ(s.type, tyUD);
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
  EXPECT_EQ(names->symtab[14].type, tyVAR);
  EXPECT_EQ(names->symtab[14].val, 1);
  EXPECT_EQ(names->symtab[0].type, tyVAR);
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
