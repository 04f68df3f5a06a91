// The object file as the reader loads it and the writer writes it: the loaded heap and records,
// which the program's output shows only in part; the writer's bytes read back; and the place a
// fault names, wherever the blocks the file is read in happen to fall.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codegen/gencode.h"
#include "common/objread.h"
#include "common/objwrite.h"
#include "tests/support/capture.h"

namespace pelk {
namespace {

// The object file of (def add2 (a b) () (+ a b)) and (def main () () (sys 1 (add2 3 4))).
const char kAdd2[] =
    "24 26\n2 1 14 1 0\n4 1 14 2 2\n6 1 6 0 4\n8 0 0 6 0\n10 1 19 514 8\n12 1 16 4 0\n"
    "14 1 16 3 12\n16 1 13 10 14\n18 0 0 16 0\n20 1 20 1 18\n22 0 0 20 0\n24 1 19 0 22\n"
    "2\nadd2 3 10 2 2\nmain 3 24 0 0\n";

std::unique_ptr<ObjectFile> load(std::FILE* in) {
  auto obj = std::make_unique<ObjectFile>();
  obj->load(in);
  return obj;
}

std::unique_ptr<ObjectFile> load(const std::string& text) {
  std::FILE* in = pelktest::textStream(text);
  std::unique_ptr<ObjectFile> obj;
  try {
    obj = load(in);
  } catch (...) {
    std::fclose(in);
    throw;
  }
  std::fclose(in);
  return obj;
}

// The error the reader throws for the text.
ObjectFileError refusal(const std::string& text) {
  try {
    load(text);
  } catch (const ObjectFileError& e) {
    return e;
  }
  ADD_FAILURE() << "accepted: " << text.substr(0, 80);
  return {};
}

// What the writer writes for the loaded file.
std::string written(const ObjectFile& obj) {
  std::FILE* f = std::tmpfile();
  Out out(f);
  EXPECT_EQ(writeObjectFile(out, obj.start, obj.cells.data(), obj.heapEnd,
                            {obj.symbols.data(), static_cast<std::size_t>(obj.symbolCount)}),
            0);
  const std::string s = pelktest::contents(f);
  std::fclose(f);
  return s;
}

TEST(ObjectFile, LoadsCellsAndRecordsOfTheExample) {
  auto obj = load(kAdd2);
  EXPECT_EQ(obj->start, 24);
  EXPECT_EQ(obj->heapEnd, 26);
  const Cell cells[] = {
      makeAtom(Opcode::GetLocal, 1), NIL, makeAtom(Opcode::GetLocal, 2), 2,
      makeAtom(Opcode::Add, 0), 4, 6, NIL, makeAtom(Opcode::Function, 514), 8,
      makeAtom(Opcode::Literal, 4), NIL,
      makeAtom(Opcode::Literal, 3), 12, makeAtom(Opcode::Call, 10), 14, 16, NIL,
      makeAtom(Opcode::Sys, 1), 18, 20, NIL, makeAtom(Opcode::Function, 0), 22,
  };
  for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(obj->cells[i + 2], cells[i]) << i + 2;
  ASSERT_EQ(obj->symbolCount, 2);
  const ObjectSymbol& add2 = obj->symbols[0];
  EXPECT_STREQ(add2.name.data(), "add2");
  EXPECT_EQ(add2.type, SymbolType::Function);
  EXPECT_EQ(add2.value, 10);
  EXPECT_EQ(add2.arity, 2);
  EXPECT_EQ(add2.variables, 2);
  EXPECT_STREQ(obj->symbols[1].name.data(), "main");
  EXPECT_EQ(obj->findSymbol(SymbolType::Function, 10), &obj->symbols[0]);
  EXPECT_EQ(obj->findSymbol(SymbolType::Function, 24), &obj->symbols[1]);
  EXPECT_EQ(obj->findSymbol(SymbolType::Function, 12), nullptr);
  EXPECT_EQ(obj->findSymbol(SymbolType::Global, 10), nullptr);
  EXPECT_EQ(obj->nextFunctionList(2), 10);
  EXPECT_EQ(obj->nextFunctionList(10), 10);
  EXPECT_EQ(obj->nextFunctionList(12), 24);
  EXPECT_EQ(obj->nextFunctionList(26), 26);
}

// The function lists are found wherever they lie, past many pairs without one.
TEST(ObjectFile, FindsEveryFunctionList) {
  std::string text = "0 402\n";
  for (int i = 2; i < 402; i += 2) {
    const bool function = i == 126 || i == 128 || i == 256 || i == 400;
    text += std::to_string(i) + (function ? " 1 19 0 0\n" : " 1 16 7 0\n");
  }
  auto obj = load(text + "0\n");
  std::vector<int> found;
  for (int i = obj->nextFunctionList(2); i < obj->heapEnd; i = obj->nextFunctionList(i + 2))
    found.push_back(i);
  EXPECT_EQ(found, (std::vector<int>{126, 128, 256, 400}));
}

// The writer and the reader agree on every field: what one writes the other reads back, and a
// file as the writer writes it is written again byte for byte.
TEST(ObjectFile, WhatTheWriterWritesReadsBackWhole) {
  EXPECT_EQ(written(*load(kAdd2)), kAdd2);

  // Every opcode with its extreme values, a list in a head, an atom in a tail, and a global.
  auto heap = std::make_unique<ObjectFile>();
  std::vector<Cell> cells = {NIL, NIL};
  for (const OpcodeInfo& info : OPCODES)
    for (int value : {0, VALUE_MASK}) {
      const Cell tail = cells.size() > 2 ? static_cast<Cell>(cells.size() - 2) : NIL;
      cells.push_back(makeAtom(info.op, value));
      cells.push_back(tail);
    }
  const Cell last = static_cast<Cell>(cells.size() - 2);
  cells.push_back(last);  // a list in a head
  cells.push_back(makeAtom(Opcode::Literal, 9));  // an atom in a tail
  const Cell function = static_cast<Cell>(cells.size());
  cells.push_back(makeAtom(Opcode::Function, funValue(1, 3)));
  cells.push_back(function - 2);
  std::copy(cells.begin(), cells.end(), heap->cells.begin());
  heap->heapEnd = static_cast<int>(cells.size());
  heap->start = function;
  heap->symbols[0] = {{"f"}, SymbolType::Function, function, 1, 3};
  heap->symbols[1] = {{"g"}, SymbolType::Global, 1, 0, 0};
  heap->symbolCount = 2;

  const std::string text = written(*heap);
  auto back = load(text);
  EXPECT_EQ(back->start, heap->start);
  ASSERT_EQ(back->heapEnd, heap->heapEnd);
  for (int i = 2; i < back->heapEnd; ++i) EXPECT_EQ(back->cells[i], heap->cells[i]) << i;
  ASSERT_EQ(back->symbolCount, 2);
  for (int k = 0; k < 2; ++k) {
    const ObjectSymbol &a = back->symbols[k], &b = heap->symbols[k];
    EXPECT_STREQ(a.name.data(), b.name.data());
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.arity, b.arity);
    EXPECT_EQ(a.variables, b.variables);
  }
  EXPECT_EQ(written(*back), text);
}

// Pair lines and names are read whole while they lie within the block read: wherever the end of a
// block cuts the file, the same heap and records are loaded.
TEST(ObjectFile, EveryCutOfTheBlocksLoadsTheSameFile) {
  const auto whole = load(kAdd2);
  const std::size_t block = ObjectFile::READ_BLOCK;
  const std::size_t length = std::strlen(kAdd2);
  for (std::size_t pad = block - length; pad <= block; ++pad) {
    const auto cut = load(std::string(pad, ' ') + kAdd2);
    ASSERT_EQ(cut->heapEnd, whole->heapEnd) << pad;
    for (int i = 2; i < whole->heapEnd; ++i) EXPECT_EQ(cut->cells[i], whole->cells[i]) << pad;
    ASSERT_EQ(cut->symbolCount, whole->symbolCount) << pad;
    for (int k = 0; k < whole->symbolCount; ++k) {
      EXPECT_STREQ(cut->symbols[k].name.data(), whole->symbols[k].name.data()) << pad;
      EXPECT_EQ(cut->symbols[k].value, whole->symbols[k].value) << pad;
    }
  }
}

// Every pair line of the largest heap, with its index past each power of ten and links to the
// pair before it, to NIL and to others, as printf writes the fields.
TEST(ObjectFile, EveryPairLineOfTheLargestHeapIsWrittenAsPrintfWouldWriteIt) {
  auto heap = std::make_unique<ObjectFile>();
  heap->heapEnd = HEAP_CELLS;
  std::string expected = "0 " + std::to_string(HEAP_CELLS) + "\n";
  char line[80];
  for (int i = 2; i < HEAP_CELLS; i += 2) {
    const Cell before = i - 2;
    Cell head, tail;
    switch (i % 10) {
      case 0: head = makeAtom(Opcode::Literal, i * 7); tail = before; break;
      case 2: head = before; tail = NIL; break;
      case 4: head = NIL; tail = i > 10 ? i - 10 : NIL; break;
      case 6: head = makeAtom(Opcode::Call, 3); tail = makeAtom(Opcode::Literal, i); break;
      default: head = i > 4 ? i - 4 : NIL; tail = before; break;
    }
    heap->cells[static_cast<std::size_t>(i)] = head;
    heap->cells[static_cast<std::size_t>(i) + 1] = tail;
    std::snprintf(line, sizeof line, "%d %d %d %d %d\n", i, isAtom(head) ? 1 : 0, atomOp(head),
                  atomValue(head), tail);
    expected += line;
  }
  expected += "0\n";
  const std::string text = written(*heap);
  const std::size_t differ =
      static_cast<std::size_t>(std::mismatch(text.begin(), text.end(), expected.begin(),
                                             expected.end()).first - text.begin());
  const std::size_t from = expected.rfind('\n', differ) + 1;  // the line that differs
  EXPECT_EQ(text.substr(from, 40), expected.substr(from, 40));
  EXPECT_EQ(text.size(), expected.size());
}

// A fault on the line whose index has one digit more than the one before, or on the line after
// it, is found there as on any other line.
TEST(ObjectFile, AFaultWhereTheIndexGainsADigitOrJustAfter) {
  for (const int longer : {10, 100, 1000, 10000}) {
    for (const int fault : {longer, longer + 2}) {
      std::string lines;
      for (int i = 2; i < fault; i += 2) lines += std::to_string(i) + " 1 16 7 0\n";
      const std::string index = std::to_string(fault);
      lines += index + " 0 0 0 " + index + "\n";
      const ObjectFileError e = refusal("0 " + std::to_string(fault + 2) + "\n" + lines + "0\n");
      EXPECT_EQ(std::string(e.text), "the tail of pair " + index + " is " + index +
                                         ", which is not NIL (0), an atom or a lower pair");
      EXPECT_EQ(e.at.line, fault / 2 + 1);
      EXPECT_EQ(e.at.column, static_cast<int>(index.size() + 8));  // after "INDEX 0 0 0 "
    }
  }
}

// Most heads are NIL or name the pair before, and so do most tails: those fields are compared
// whole, and one that only begins with such digits, or spells them with a leading zero, is read as
// any other number.
TEST(ObjectFile, AFieldLikeTheIndexBeforeIsReadAsANumber) {
  auto obj = load("0 12\n2 1 16 7 0\n4 0 0 02 0\n6 1 16 7 04\n8 0 0 00 6\n10 0 0 0 8\n0\n");
  EXPECT_EQ(obj->cells[4], 2);
  EXPECT_EQ(obj->cells[7], 4);
  EXPECT_EQ(obj->cells[8], NIL);
  EXPECT_EQ(obj->cells[9], 6);
  EXPECT_EQ(obj->cells[10], NIL);
  EXPECT_EQ(obj->cells[11], 8);
  EXPECT_STREQ(refusal("0 6\n2 1 16 7 0\n4 1 16 7 21\n0\n").text,
               "the tail of pair 4 is 21, which is not NIL (0), an atom or a lower pair");
  EXPECT_STREQ(refusal("0 6\n2 1 16 7 0\n4 0 0 2 2\n0\n").text,
               "pair 4 names pair 2, which pair 4 names already: a pair belongs to one list only");
}

// The text of a heap of pair lines and no records, with the line of pair `spelled` (if any) given
// two blanks after its index, as the front end never writes it.
std::string heapFile(int heapEnd, const std::string& lines, int spelled = 0) {
  std::string text = lines;
  const std::string index = "\n" + std::to_string(spelled) + " ";
  const std::size_t at = ("\n" + text).find(index);
  if (spelled != 0 && at != std::string::npos) text.insert(at + index.size() - 1, " ");
  return "0 " + std::to_string(heapEnd) + "\n" + text + "0\n";
}

// A pair is named once: by the pair just after it (through its head or tail), by any other, or by
// both of one pair's links. Each fault is found wherever the naming lines are read as the front
// end writes them or field by field.
TEST(ObjectFile, APairNamedTwiceIsRefusedWhoeverNamedItFirst) {
  const struct {
    const char* lines;
    int second;  // the pair that names it again
    int first;   // the pair that named it before
  } cases[] = {
      {"2 1 16 7 0\n4 0 0 2 0\n6 0 0 0 2\n", 6, 4},  // the pair after it, by its head
      {"2 1 16 7 0\n4 1 16 7 2\n6 0 0 2 0\n", 6, 4},  // ... by its tail
      {"2 1 16 7 0\n4 0 0 2 0\n6 1 16 7 0\n8 1 16 7 2\n", 8, 4},
      {"2 1 16 7 0\n4 1 16 7 0\n6 0 0 2 0\n8 1 16 7 2\n", 8, 6},  // a pair further on
      {"2 1 16 7 0\n4 1 16 7 0\n6 0 0 2 0\n8 1 16 7 02\n", 8, 6},
      {"2 1 16 7 0\n4 0 0 2 2\n", 4, 4},  // both links of one pair
      {"2 1 16 7 0\n4 0 0 02 2\n", 4, 4},
      {"2 1 16 7 0\n4 1 16 7 0\n6 0 0 2 2\n", 6, 6},
  };
  for (const auto& c : cases) {
    char message[120];
    std::snprintf(message, sizeof message,
                  "pair %d names pair 2, which pair %d names already: a pair belongs to one list "
                  "only", c.second, c.first);
    const int end = c.second + 2;
    for (int spelled : {0, c.first, c.second})
      EXPECT_STREQ(refusal(heapFile(end, c.lines, spelled)).text, message)
          << c.lines << "line of pair " << spelled << " spelled field by field";
  }
}

// Fields at the ends of their ranges, whole or read field by field.
TEST(ObjectFile, AFieldAtTheEndOfItsRangeIsTakenAndOnePastItRefused) {
  const struct {
    const char* line;
    Cell head;  // NIL when refused
    const char* refusal;
  } cases[] = {
      {"2 1 127 16777215 0\n", makeAtom(static_cast<Opcode>(127), VALUE_MASK), ""},
      {"2 1 7 99 0\n", makeAtom(Opcode::Subtract, 99), ""},
      {"2 1 128 0 0\n", NIL, "the opcode of pair 2 is 128, outside 0 to 127"},
      {"2 1 a 7 0\n", NIL, "the opcode of pair 2 is not a decimal number"},
      {"2 1 1a 7 0\n", NIL, "the opcode of pair 2 is not a decimal number"},
      {"2 1 16 ; 0\n", NIL, "the value of pair 2 is not a decimal number"},
      {"2 1 16 16777216 0\n", NIL, "the value of pair 2 is 16777216, outside 0 to 16777215"},
      {"2 1 16 999999999 0\n", NIL, "the value of pair 2 is 999999999, outside 0 to 16777215"},
      {"2 0 1 0 0\n", NIL, "the opcode of pair 2 is 1, but its atom flag says its head is no atom"},
      {"2 2 0 0 0\n", NIL, "the atom flag of pair 2 is 2, not 0 or 1"},
      {"2 0 0 0 1\n", NIL,
       "the tail of pair 2 is 1, which is not NIL (0), an atom or a lower pair"},
  };
  for (const auto& c : cases)
    for (int spelled : {0, 2}) {
      const std::string text = heapFile(4, c.line, spelled);
      if (c.head == NIL) {
        EXPECT_STREQ(refusal(text).text, c.refusal) << text;
      } else {
        EXPECT_EQ(load(text)->cells[2], c.head) << text;
      }
    }
}

// A record line whose name lies on either side of a word's end, or is at the end of its range, or
// holds bytes that are no letters, is read as a name; the record's faults are refused, whether the
// line is as the front end writes it or spelled with two blanks after the name.
TEST(ObjectFile, ARecordIsReadWholeOrFieldByFieldAlike) {
  const std::string heap = "2 4\n2 1 19 0 0\n1\n";  // one function list, at 2
  const std::string longest(OBJECT_NAME_LENGTH, 'n');
  const struct {
    std::string name;
    std::string fields;  // after the name and its blank
    const char* refusal;  // "" when taken
  } cases[] = {
      {"f", "3 2 0 0\n", ""},
      {"abcdefg", "3 2 0 0\n", ""},
      {"abcdefgh", "8 1 0 0\n", ""},
      {"abcdefghi", "3 2 1 2\n", ""},
      {std::string(15, 'x'), "3 2 0 0\n", ""},
      {std::string(16, 'x'), "3 2 0 0\n", ""},
      {std::string(23, 'x') + "\x80\xff", "3 2 0 0\n", ""},
      {longest, "3 2 7 255\n", ""},
      {"f\x01g", "3 2 0 0\n", ""},  // a control byte is part of a name
      {std::string("f\x01") + "3", "2 0 0\n",
       "symbol record 1 (f\x01" "3) has type 2, not 3 (function) or 8 (global)"},
      {"f", "3\t2 0 0\n", ""},
      {"f", "8 123456789 -1 0\n", ""},
      {longest + "n", "3 2 0 0\n", "the name of symbol record 1 is longer than 31 characters"},
      {"f", "4 2 0 0\n", "symbol record 1 (f) has type 4, not 3 (function) or 8 (global)"},
      {"f", "38 2 0 0\n", "symbol record 1 (f) has type 38, not 3 (function) or 8 (global)"},
      {"f", "3 4 0 0\n",
       "function record 1 (f) has the value 4, which is no function list (a loaded pair headed by "
       "a fun atom)"},
      {"f", "3 2 0 -1\n", "function record 1 (f) has -1 parameters and locals"},
      {"f", "3 2 0\n", "the file ends where the variable count of symbol record 1 was due"},
      {"", "3 2 0 0\n", "symbol record 1 (3) has type 2, not 3 (function) or 8 (global)"},
  };
  for (const auto& c : cases)
    for (const char* blank : {" ", "  "}) {
      const std::string text = heap + c.name + blank + c.fields;
      if (*c.refusal != '\0') {
        EXPECT_STREQ(refusal(text).text, c.refusal) << text;
        continue;
      }
      const auto obj = load(text);
      ASSERT_EQ(obj->symbolCount, 1) << text;
      const ObjectSymbol& s = obj->symbols[0];
      EXPECT_EQ(std::string(s.name.data()), c.name) << text;
      int type, value, arity, variables;
      ASSERT_EQ(std::sscanf(c.fields.c_str(), "%d %d %d %d", &type, &value, &arity, &variables), 4);
      EXPECT_EQ(number(s.type), type) << text;
      EXPECT_EQ(s.value, value) << text;
      EXPECT_EQ(s.arity, arity) << text;
      EXPECT_EQ(s.variables, variables) << text;
    }
}

// Line breaks do not matter to the reader, but they count for the messages.
TEST(ObjectFile, FieldsMayBreakAnywhere) {
  auto obj = load("4\n6 2\t1 16\r\n7 0 4 1 19 0 2 1 main\f3 4 0 0");
  EXPECT_EQ(obj->start, 4);
  EXPECT_EQ(obj->cells[4], makeAtom(Opcode::Function, 0));
  EXPECT_EQ(obj->symbolCount, 1);
}

// The file is read in blocks: a fault's line may begin in the block before its field, lie past
// many blocks of blank lines, or be too long to echo.
TEST(ObjectFile, AFaultNamesItsLineAndColumnWhereverTheBlocksFall) {
  const std::size_t block = ObjectFile::READ_BLOCK;
  const std::string head = "4 6\n2 1 16 7 0\n";
  const std::string straddling = std::string(200, ' ') + "4 1 19 0 x";
  const std::string longLine = "2 1 1x 7 0" + std::string(300, ' ');
  const std::string wholeLines =  // all but the last of 6 pairs, as pelkc writes them
      "0 14\n2 1 16 7 0\n4 1 16 7 0\n6 1 16 7 0\n8 1 16 7 0\n10 1 16 7 0\n";
  const struct {
    const char* name;
    std::string text;
    Place at;
    std::string line;  // the line echoed
  } cases[] = {
      {"line begun in the block before",
       head + std::string(block - head.size() - 100, '\n') + straddling + "\n",
       {static_cast<int>(block - head.size() - 100 + 3), 210, 1}, straddling},
      {"after three blocks of blank lines",
       head + std::string(3 * block, '\n') + "4 1 19 0 x\n",
       {static_cast<int>(3 * block + 3), 10, 1}, "4 1 19 0 x"},
      {"cut short after three blocks of blank lines",  // the last field's line is not kept
       head + "4 1 19" + std::string(3 * block, '\n'),
       {3, 0, 1}, ""},
      {"cut short after whole lines",  // just after the last field
       wholeLines + "12 1 16 77 10\n", {7, 14, 1}, "12 1 16 77 10"},
      {"cut short after whole lines, the last linked to any pair",
       wholeLines + "12 1 16 77 8\n", {7, 13, 1}, "12 1 16 77 8"},
      {"the fields of two lines on each line",  // they count as one line
       "0 10\n2 1 16 7 0 4 1 16 7 2\n6 1 16 7 0\n8 1 16 7 4 2\nf 8 1 0 0 g 8 2 0 0\n x\n",
       {6, 2, 1}, " x"},
      {"cut short on a line of CR LF",
       "4 6\r\n2 1 16 7 0\r\n4 1 19\r\n",
       {3, 7, 1}, "4 1 19"},
      {"a field too far into its line",
       head + std::string(ObjectFileError::LINE_SHOWN, ' ') + "4 1 19 0 x\n",
       {3, 0, 1}, ""},
      {"a line longer than the echo",  // the echo stops, the caret does not move
       "4 6\n" + longLine + "\n",
       {2, 5, 2}, longLine.substr(0, ObjectFileError::LINE_SHOWN)},
  };
  for (const auto& c : cases) {
    const ObjectFileError e = refusal(c.text);
    EXPECT_EQ(e.at.line, c.at.line) << c.name;
    EXPECT_EQ(e.at.column, c.at.column) << c.name;
    EXPECT_EQ(e.at.length, c.at.length) << c.name;
    EXPECT_EQ(e.sourceLine(), c.line) << c.name;
  }
}

// A stream of line feeds without end.
ssize_t lineFeeds(void*, char* buf, std::size_t size) {
  std::memset(buf, '\n', size);
  return static_cast<ssize_t>(size);
}

// More lines than a message can number: refused before the count could run past it.
TEST(ObjectFile, MoreLinesThanAMessageCanNumberAreRefused) {
  std::FILE* in = fopencookie(nullptr, "r", {lineFeeds, nullptr, nullptr, nullptr});
  ASSERT_NE(in, nullptr);
  try {
    load(in);
    ADD_FAILURE() << "an endless file was taken";
  } catch (const ObjectFileError& e) {
    EXPECT_EQ(e.at.line, 0);
    EXPECT_STREQ(e.text, "the object file has more than 2147483647 lines");
  }
  std::fclose(in);
}

// A thread with a stack of this many bytes: as small as a stack gets under `ulimit -s 64`. The
// sanitizers' frames are several times larger, so they get more.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t SMALL_STACK = 512 * 1024;
#else
constexpr std::size_t SMALL_STACK = 64 * 1024;
#endif

template <class Work>
void onASmallStack(Work work) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, SMALL_STACK), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, [](void* w) -> void* {
    (*static_cast<Work*>(w))();
    return nullptr;
  }, &work), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// The writer's buffer and the whole of a pelkgen run keep off the stack.
TEST(ObjectFile, WriterAndGeneratorRunOnASmallStack) {
  auto obj = load(kAdd2);
  std::string text;
  onASmallStack([&] { text = written(*obj); });
  EXPECT_EQ(text, kAdd2);
  pelktest::Captured run{};
  onASmallStack([&] { run = pelktest::runCaptured(pelkgen::run, kAdd2); });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, pelktest::runCaptured(pelkgen::run, kAdd2).out);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace pelk
