#include "assembler/hash.h"

#include "assembler/instructions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kivasm {
namespace {

// The lookup as the table is meant to answer it: linear probe from the home slot over the slots
// the entries took in store order, comparing the name before testing for a free slot.
int probe(const SymbolTable& t, const char* name) {
  std::vector<int> entryAt(SYMBOL_TABLE_SIZE, 0);
  t.visitSlots([&](int entry, int slot) { entryAt[static_cast<std::size_t>(slot)] = entry; });
  for (int slot = SymbolTable::homeSlot(name);; slot = (slot + 1) % SYMBOL_TABLE_SIZE) {
    const int e = entryAt[static_cast<std::size_t>(slot)];
    if (e == 0) return -1;
    if (std::strcmp(t.name(e), name) == 0) return e;
  }
}

void expectAgrees(const SymbolTable& t, const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    int e = probe(t, n.c_str());
    EXPECT_EQ(t.find(n.c_str()), e) << "name of " << n.size() << " bytes: " << n;
    EXPECT_EQ(t.valueOf(n.c_str()), e < 0 ? -1 : t.value(e)) << n;
  }
}

TEST(SymbolTable, PredefinedSlots) {
  auto t = std::make_unique<SymbolTable>();
  enterPredefinedSymbols(*t);
  struct {
    const char* name;
    int slot;
  } cases[] = {
      {"LD", 144},  {"R0", 130},  {"TRAP", 311}, {"ALWAYS", 465}, {"JMP", 231}, {"SHL", 232},
      {"SUB", 234}, {"NEW", 235}, {"R20", 189},  {"R21", 190},    {"R22", 191}, {"R23", 192},
      {"R24", 193}, {"R25", 194}, {"R26", 195},  {"R27", 196},    {"R28", 197}, {"R29", 198},
      {"R30", 199}, {"R31", 200},
  };
  for (const auto& c : cases) {
    const int e = t->find(c.name);
    ASSERT_GT(e, 0) << c.name;
    EXPECT_EQ(t->slot(e), c.slot) << c.name;
    EXPECT_STREQ(t->name(e), c.name);
  }
  EXPECT_EQ(t->valueOf("MOV"), t->valueOf("OR"));
  EXPECT_EQ(t->valueOf("PRINTC"), 2);
  EXPECT_EQ(t->valueOf("R31"), 31);
  EXPECT_EQ(t->valueOf("R32"), -1);
  EXPECT_EQ(t->find("R32"), -1);
}

TEST(SymbolTable, BytesAbove127CountUnsigned) {
  EXPECT_EQ(SymbolTable::homeSlot("\xff"), 255);
  EXPECT_EQ(SymbolTable::homeSlot(std::string(31, '\xff').c_str()), 7905);
  EXPECT_EQ(SymbolTable::homeSlot(""), 0);
  auto t = std::make_unique<SymbolTable>();
  EXPECT_EQ(t->slot(t->store(std::string(31, '\xff').c_str(), 1)), 7905);
  EXPECT_EQ(t->slot(t->store("\xff", 1)), 255);
}

TEST(SymbolTable, IndexAgreesWithProbe) {
  auto t = std::make_unique<SymbolTable>();
  enterPredefinedSymbols(*t);
  const std::string top(31, '\xff');                 // home 7905
  const std::string nextTop = "\xfe" + top.substr(1);  // home 7904
  std::vector<std::string> names = {"",   "R1",  "LD",  "JMP",  "SHL",    "PMJ",  "X",
                                    "MJP", top,   nextTop, "ABSENT", "R1X", "\xfe\xff"};

  const int r1 = t->find("R1");
  EXPECT_GT(t->slot(t->store("R1", 99)), t->slot(r1));  // a second R1: lookups keep the first
  EXPECT_EQ(t->valueOf("R1"), 1);
  EXPECT_EQ(t->find("R1"), r1);
  // Anagrams of JMP: the same home slot 231, each in a free slot after those taken before it.
  const int pmj = t->store("PMJ", 5), mjp = t->store("MJP", 6);
  EXPECT_GT(t->slot(pmj), t->slot(t->find("JMP")));
  EXPECT_GT(t->slot(mjp), t->slot(pmj));
  EXPECT_EQ(t->valueOf("PMJ"), 5);
  EXPECT_EQ(t->valueOf("MJP"), 6);
  expectAgrees(*t, names);

  // 16 copies of a name at home 7905 fill 7905 to 7918 and wrap to 0 and 1.
  for (int i = 0; i < 16; i++)
    EXPECT_EQ(t->slot(t->store(top.c_str(), 1000 + i)), (7905 + i) % SYMBOL_TABLE_SIZE);
  EXPECT_EQ(t->valueOf(top.c_str()), 1000);
  EXPECT_EQ(t->slot(t->store(nextTop.c_str(), 2000)), 7904);
  EXPECT_EQ(t->slot(t->store(nextTop.c_str(), 2001)), 2);
  expectAgrees(*t, names);
}

// A name is kept to its first NAME_LENGTH bytes: a longer one is found by those, and a lookup of
// a longer name finds nothing. Its entry holds the name kept.
TEST(SymbolTable, NamesOfTheLongestLengthAndLonger) {
  auto t = std::make_unique<SymbolTable>();
  const std::string longest(NAME_LENGTH, 'L'), longer = longest + "X";
  const int e = t->store(longer.c_str(), 7);
  EXPECT_STREQ(t->name(e), longest.c_str());
  EXPECT_EQ(t->find(longest.c_str()), e);
  EXPECT_EQ(t->find(longer.c_str()), -1);
  bool stored = false;
  EXPECT_NE(t->install(longer.c_str(), longer.size(), stored), e);
  EXPECT_TRUE(stored);
  EXPECT_EQ(t->install(longest.c_str(), longest.size(), stored), e);
  EXPECT_FALSE(stored);
}

// install stores a name once, not defined; define then gives that entry its value.
TEST(SymbolTable, InstallThenDefine) {
  auto t = std::make_unique<SymbolTable>();
  bool stored = false;
  const int e = t->install("LOOP", 4, stored);
  EXPECT_TRUE(stored);
  EXPECT_FALSE(t->isDefined(e));
  EXPECT_EQ(t->value(e), UNDEFINED);
  EXPECT_EQ(t->install("LOOP", 4, stored), e);
  EXPECT_FALSE(stored);
  EXPECT_EQ(t->define("LOOP", UNDEFINED), e);  // defined, whatever the value
  EXPECT_TRUE(t->isDefined(e));
  EXPECT_EQ(t->define("LOOP", -5), e);
  EXPECT_EQ(t->value(e), -5);
  EXPECT_EQ(t->stores(), 1);
}

// Generated code names cluster in a few hundred home slots; the index must still answer as the
// probe does over one long run of occupied entries, duplicates included.
TEST(SymbolTable, IndexAgreesOnAClusteredTable) {
  auto t = std::make_unique<SymbolTable>();
  enterPredefinedSymbols(*t);
  std::vector<std::string> names = {"", "L0", "F2_1", "NOPE", "L99999"};
  for (int i = 0; t->stores() < MAX_SYMBOL_STORES; i++) {
    std::string n = (i % 3 == 0 ? "L" : i % 3 == 1 ? "F" + std::to_string(i % 97) + "_" : "G") +
                    std::to_string(i / 3);
    t->store(n.c_str(), i);
    names.push_back(n);
  }
  expectAgrees(*t, names);
}

// A name's key holds each of its bytes, at every length a key is copied in: names that differ in
// one byte only, anywhere, are told apart.
TEST(SymbolTable, NamesDifferingInOneByteAtEveryLength) {
  auto t = std::make_unique<SymbolTable>();
  std::vector<std::string> names;
  for (int length = 1; length <= NAME_LENGTH; length++) {
    names.push_back(std::string(static_cast<std::size_t>(length), 'A'));
    for (int at = 0; at < length; at++) {
      std::string n(static_cast<std::size_t>(length), 'A');
      n[static_cast<std::size_t>(at)] = 'B';
      names.push_back(n);
    }
  }
  for (std::size_t i = 0; i < names.size(); i++)
    t->store(names[i].c_str(), static_cast<int32_t>(i));
  for (std::size_t i = 0; i < names.size(); i++)
    EXPECT_EQ(t->valueOf(names[i].c_str()), static_cast<int32_t>(i)) << names[i];
  expectAgrees(*t, names);
}

// Copies of one name fill a run of slots over whole words of them, and past slot 4096: each store
// still takes the first empty slot at or after the home slot.
TEST(SymbolTable, StoresPassLongRunsOfNamedSlots) {
  auto t = std::make_unique<SymbolTable>();
  const std::string name = std::string(15, '\xff') + '\xaf';
  ASSERT_EQ(SymbolTable::homeSlot(name.c_str()), 4000);
  std::vector<int> entries;
  for (int i = 0; i < 300; i++) entries.push_back(t->store(name.c_str(), i));
  const std::string insideTheRun = std::string(16, '\xff') + '\x14';
  ASSERT_EQ(SymbolTable::homeSlot(insideTheRun.c_str()), 4100);
  const int inside = t->store(insideTheRun.c_str(), 1);
  std::vector<int> slots;
  t->visitSlots([&](int, int slot) { slots.push_back(slot); });
  ASSERT_EQ(slots.size(), 301u);
  for (int i = 0; i < 300; i++) EXPECT_EQ(slots[static_cast<std::size_t>(i)], 4000 + i);
  EXPECT_EQ(slots[300], 4300);
  EXPECT_EQ(t->slot(inside), 4300);
  EXPECT_EQ(t->slot(entries[150]), 4150);
  expectAgrees(*t, {name, insideTheRun, ""});
}

TEST(SymbolTable, FullAfterMaxStores) {
  auto t = std::make_unique<SymbolTable>();
  enterPredefinedSymbols(*t);
  char name[16];
  const int free = MAX_SYMBOL_STORES - t->stores();
  for (int i = 0; i < free; i++) {
    std::snprintf(name, sizeof name, "N%d", i);
    t->store(name, i);
  }
  EXPECT_EQ(t->valueOf("N0"), 0);
  EXPECT_EQ(t->valueOf(("N" + std::to_string(free - 1)).c_str()), free - 1);
  try {
    t->store("LAST", 0);
    ADD_FAILURE() << "a store beyond the limit was taken";
  } catch (const SymbolTable::Full& full) {
    EXPECT_STREQ(full.name, "LAST");
  }
}

}  // namespace
}  // namespace kivasm
