// The object-file reader: loads the cell heap and the symbol records of an object file (the format
// is in common/objfile.h) and checks the format of every field on the way.
//
// The file is read as a stream of fields separated by white space: where its line breaks fall does
// not matter, but they count for the messages. A file that is cut short, holds a field that is not
// a decimal number or lies outside its range, or describes anything but proper, unshared lists is
// refused with an ObjectFileError at the field of the fault. After a successful load every head or
// tail that is a pair names a lower, loaded pair that nothing else names, and every function record
// names a loaded list headed by a fun atom, so a reader of the heap can walk it without further
// checks. Whether a program can be translated (how many variables a frame holds, whether each
// callee has a record) is for the translation to judge.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "common/objfile.h"
#include "common/out.h"
#include "common/data.h"

namespace pelk {

class PairIndexText;

// How to mend a file that the front end cannot have written as it stands.
constexpr const char* NOT_FROM_PELKC =
    "pelkc does not write this: if a.obj was edited by hand, run pelkc on the program again";

// The first fault of an object file, or a read that failed.
struct ObjectFileError {
  // The most bytes of the fault's line that a message echoes: a line as the front end writes it
  // has fewer than 100.
  static constexpr int LINE_SHOWN = 256;

  // The field of the fault: its line and column (from 1, in bytes) and its length. Line 0: the
  // message is about the file as a whole. Column 0: about a line too long to echo.
  Place at;
  int readError = 0;   // the errno of a read that failed; the error then has no place and no text
  char text[200] = {};  // what is wrong, without a line break
  const char* fix = "";  // how to mend it; "" when nothing plain can be said
  std::array<char, LINE_SHOWN> line;  // the first lineLength bytes of the line, without its end
  int lineLength = 0;

  std::string_view sourceLine() const {
    return {line.data(), static_cast<std::size_t>(lineLength)};
  }
};

// The object file as loaded. Its arrays are large: it belongs in static or allocated storage.
class ObjectFile {
 public:
  // Reads the whole file into a fresh object; throws ObjectFileError at the first fault.
  void load(std::FILE* in);

  // The first record of this type and value in the loaded file, or nullptr. A function's is found
  // through an index, since every call looks up its callee's.
  const ObjectSymbol* findSymbol(SymbolType type, int value) const;

  // The first pair from `pair` on (an even index) whose head is a fun atom, or heapEnd when there
  // is none: the function lists, in the order of the heap.
  int nextFunctionList(int pair) const;

  // A pair's head and tail; NIL for NIL. An atom standing where a list should go is the last
  // element of that list (this is how the printer shows it), so its head is the atom itself.
  // The load sets cells 0 and 1, of no pair, to NIL: NIL needs no test of its own, and these
  // compile to no branch, which the walks' varied links would mispredict.
  Cell head(Cell e) const {
    const Cell c = cells[isAtom(e) ? 0 : static_cast<std::size_t>(e)];
    return isAtom(e) ? e : c;
  }
  Cell tail(Cell e) const { return cells[isAtom(e) ? 1 : static_cast<std::size_t>(e) + 1]; }

  // What the reader notes on the way, so that a walk over each function's pairs can be known to
  // meet no fault without being taken. Set countedOpcodes before load: the atoms of the opcodes
  // marked there (1) are counted, in heads and in tails.
  std::array<std::uint8_t, OPCODE_MASK + 1> countedOpcodes{};
  // Whether each function list's pairs, those its head and tail reach, lie above the function list
  // before it (or above 0), and no fun atom stands anywhere but at the head of a function list:
  // every head or tail that names a pair names one above the last function list below its own pair.
  bool functionListsApart() const { return functionListsApart_; }
  // The counted atoms in the pairs above function list k - 1 up to function list k (from 0, in the
  // order of the heap): when the lists lie apart, at least those of function list k's pairs.
  int countedAtoms(int k) const {
    const std::size_t at = countedAtFunctionList_.size() - 1 - static_cast<std::size_t>(k);
    return countedAtFunctionList_[at] - (k > 0 ? countedAtFunctionList_[at + 1] : 0);
  }
  // Whether the value of every call atom loaded is the value of a function record.
  bool callsRecorded() const { return callsRecorded_; }

  // The marks of the NIL elements that lie one below the other (see pastNilElements in
  // common/data.h), and the link after those that `link` begins with.
  const std::uint64_t* nilMarks() const { return nilMarks_.data(); }
  Cell pastNilElements(Cell link) const {
    return pelk::pastNilElements(cells.data(), nilMarks_.data(), link);
  }

  // Only the loaded cells, below heapEnd (cells 0 and 1 among them), and records, below
  // symbolCount, are ever read; the rest are not cleared.
  std::array<Cell, MAX_CELLS> cells;
  int start = 0;    // the header's start: the last cell index scanned for function lists
  int heapEnd = 2;  // the first cell index not loaded
  int symbolCount = 0;
  std::array<ObjectSymbol, OBJECT_MAX_SYMBOLS> symbols;

  // The reader reads the file in blocks of this many bytes and keeps the last two, so that a
  // message can echo the line of its fault. Each is followed by END_BYTES bytes that end its text,
  // so that a word may be loaded from any place in the block.
  static constexpr std::size_t READ_BLOCK = 16384;
  static constexpr std::size_t END_BYTES = 8;
  static constexpr std::size_t READ_HALF = READ_BLOCK + END_BYTES;
  // The two are allocated for the load alone and given back at its end, in a piece of memory as
  // large as the text writer's buffer: the writer that prints next takes up the same piece, and a
  // run touches those pages once.
  static constexpr std::size_t INPUT_MEMORY = std::max(2 * READ_HALF, Out::CAPACITY);

 private:
  class Fields;
  void loadPairs(Fields& in, int heapEnd);
  int plainPairLines(Fields& in, int pair, int heapEnd, PairIndexText& text);
  void readPairLine(Fields& in, int pair);
  struct IndexWords;
  const unsigned char* plainLine(const unsigned char* p, int pair, const IndexWords& words);
  const unsigned char* plainTail(const unsigned char* p, int pair, const IndexWords& words,
                                 Cell head, Cell named);
  void checkLink(Fields& in, int pair, Cell link, const char* part, Cell head);
  bool freeOther(int pair, Cell link) const;
  bool named(Cell link) const;
  void name(Cell link);
  void markFunctionList(int pair);
  void makeAtomNotes();
  void noteAtom(int opcode, int value, int pair, bool isHead);
  void markNilElement(int pair);
  void noteLinksToFunctionLists();
  void noteRecordedCalls();
  // The pair whose head or tail named `link` before `pair` did.
  Cell earlierNamer(Cell link, int pair) const;
  void loadSymbols(Fields& in);
  int plainRecords(Fields& in, int loaded, int count);
  const unsigned char* plainRecord(const unsigned char* p, ObjectSymbol& s) const;
  void readRecord(Fields& in, int k);
  bool isFunctionList(int e) const;
  void indexFunctions();
  std::size_t functionSlot(int value) const;

  // A word of bits of each kind for 64 pairs, side by side, so that a run touches few pages: bit
  // p / 2 % 64 of the words at p / 2 / 64 for pair p. loadPairs clears the part that the file's
  // pairs use.
  static constexpr int NAMED_BITS = 64;
  struct PairBits {
    // Set once a head or tail names the pair, unless that is a head or tail of the pair just
    // after it: that pair's cells tell, and most links are of that kind.
    std::uint64_t named;
    // Set for a pair whose head is a fun atom, so that the function lists are found without a
    // look at every pair.
    std::uint64_t functionList;
    // Set for a pair that a call atom names, and cleared again for one that a function record
    // names (see callsRecorded).
    std::uint64_t callee;
  };
  static std::uint64_t bitOf(Cell pair) {
    return std::uint64_t{1} << static_cast<unsigned>(pair) / 2 % NAMED_BITS;
  }
  PairBits& bitsOf(Cell pair) { return pairBits_[static_cast<unsigned>(pair) / 2 / NAMED_BITS]; }
  const PairBits& bitsOf(Cell pair) const {
    return pairBits_[static_cast<unsigned>(pair) / 2 / NAMED_BITS];
  }
  static constexpr std::size_t BIT_WORDS = MAX_CELLS / 2 / NAMED_BITS + 1;

  // A bit for each pair whose plain line gives it a NIL head and the pair before as its tail, in
  // words one after another, as pastNilElements reads them. Cleared as the others are.
  std::array<std::uint64_t, BIT_WORDS> nilMarks_;
  // What else the reader notes (see functionListsApart and the others above): the counted atoms
  // up to each function list, from the last element down, so that the first of them lie on a page
  // that functions_, just after them, takes anyway; the function lists and the atoms counted so
  // far; the last function list loaded (0 before the first).
  std::array<int, MAX_CELLS / 2> countedAtFunctionList_;
  static constexpr unsigned COUNTED = 1, CALL = 2, FUN = 4;
  std::array<std::uint8_t, OPCODE_MASK + 1> atomNotes_;  // of each opcode, from countedOpcodes
  int functionListCount_ = 0;
  int countedAtoms_ = 0;
  Cell lastFunctionList_ = NIL;
  bool functionListsApart_ = true;
  bool callsRecorded_ = true;
  // The first function record of each value, by open addressing over twice as many slots as
  // records: a record's number, or -1 for an empty slot. Each load writes it whole.
  static constexpr int FUNCTION_INDEX_BITS = 11;
  static constexpr std::size_t FUNCTION_INDEX = std::size_t{1} << FUNCTION_INDEX_BITS;
  static_assert(FUNCTION_INDEX >= 2 * OBJECT_MAX_SYMBOLS && OBJECT_MAX_SYMBOLS <= INT16_MAX);
  std::array<std::int16_t, FUNCTION_INDEX> functions_;
  // Just after functions_, the first of them lie on a page that a load touches anyway.
  std::array<PairBits, BIT_WORDS> pairBits_;
};

}  // namespace pelk
