#include "assembler/hash.h"

#include "assembler/instructions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kivasm {
namespace {

// The lookup as the table is meant to answer it: linear probe from the home slot, comparing the
// name before testing for an empty entry.
int probe(const SymbolTable& t, const char* name) {
  for (int slot = SymbolTable::homeSlot(name);; slot = (slot + 1) % SYMBOL_TABLE_SIZE) {
    if (t.isEmpty(slot)) return name[0] == '\0' ? slot : -1;
    if (std::strcmp(t.name(slot), name) == 0) return slot;
  }
}

void expectAgrees(const SymbolTable& t, const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    int slot = probe(t, n.c_str());
    EXPECT_EQ(t.find(n.c_str()), slot) << "name of " << n.size() << " bytes: " << n;
    EXPECT_EQ(t.valueOf(n.c_str()), slot < 0 ? -1 : t.value(slot)) << n;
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
    EXPECT_EQ(t->find(c.name), c.slot) << c.name;
    EXPECT_STREQ(t->name(c.slot), c.name);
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
}

TEST(SymbolTable, IndexAgreesWithProbe) {
  auto t = std::make_unique<SymbolTable>();
  enterPredefinedSymbols(*t);
  const std::string top(31, '\xff');                 // home 7905
  const std::string nextTop = "\xfe" + top.substr(1);  // home 7904
  std::vector<std::string> names = {"",   "R1",  "LD",  "JMP",  "SHL",    "PMJ",  "X",
                                    "MJP", top,   nextTop, "ABSENT", "R1X", "\xfe\xff"};

  EXPECT_EQ(t->find(""), 0);
  t->define("", 77);  // a lone ":" label: the empty entry takes a value and stays empty
  EXPECT_EQ(t->valueOf(""), 77);
  EXPECT_TRUE(t->isEmpty(0));

  t->store("R1", 99);  // a second R1: lookups keep the first
  EXPECT_EQ(t->valueOf("R1"), 1);
  t->store("PMJ", 5);  // an anagram of JMP: the same home slot 231
  t->store("MJP", 6);
  expectAgrees(*t, names);

  // 16 copies of a name at home 7905 fill 7905 to 7918 and wrap to 0 and 1.
  for (int i = 0; i < 16; i++) EXPECT_EQ(t->store(top.c_str(), 1000 + i), (7905 + i) % SYMBOL_TABLE_SIZE);
  EXPECT_EQ(t->valueOf(top.c_str()), 1000);
  EXPECT_EQ(t->store(nextTop.c_str(), 2000), 7904);
  EXPECT_EQ(t->store(nextTop.c_str(), 2001), 2);
  EXPECT_EQ(t->find(""), 3);
  t->define("", 88);
  expectAgrees(*t, names);

  // Growing a cluster over the empty name's entry moves it on.
  for (int i = 0; i < 5; i++) t->store(top.c_str(), 3000 + i);
  EXPECT_EQ(t->find(""), 8);
  expectAgrees(*t, names);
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
  for (int i = 0; i < 300; i++) ASSERT_EQ(t->store(name.c_str(), i), 4000 + i);
  const std::string insideTheRun = std::string(16, '\xff') + '\x14';
  ASSERT_EQ(SymbolTable::homeSlot(insideTheRun.c_str()), 4100);
  EXPECT_EQ(t->store(insideTheRun.c_str(), 1), 4300);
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
