#include "common/objread.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <memory>

#include "common/indextext.h"
#include "common/out.h"
#include "common/words.h"

namespace pelk {

namespace {

// The field a message speaks of: "the opcode of pair 6", "the heap end".
struct Field {
  const char* name;
  const char* owner = nullptr;  // "pair", "symbol record", or none
  int number = 0;
};

constexpr const char* EDITED = NOT_FROM_PELKC;
constexpr const char* CUT_SHORT =
    "the file was cut short: run pelkc on the program again to write it whole";

// Line numbers of messages are ints: a file with more lines is refused.
constexpr std::int64_t MAX_LINES = INT_MAX;

bool isSpace(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');  // blank, tab, line feed, vt, form feed, cr
}

// The word that word::at() loads from these bytes, the first lowest, at compile time.
template <class Word, class Byte, std::size_t N>
constexpr Word wordOf(const std::array<Byte, N>& bytes) {
  static_assert(N == sizeof(Word), "the bytes fill the word");
  Word w = 0;
  for (std::size_t i = 0; i < N; ++i)
    w |= static_cast<Word>(Word{static_cast<unsigned char>(bytes[i])} << (8 * i));
  return w;
}
// A text of as many bytes as a Word, as a word.
template <class Word, std::size_t N>
constexpr Word text(const char (&s)[N]) {
  static_assert(N - 1 == sizeof(Word), "the text fills the word");
  std::array<char, sizeof(Word)> bytes{};
  std::copy_n(s, sizeof(Word), bytes.begin());
  return wordOf<Word>(bytes);
}

// The head of a pair line that is no atom: the flag 0 and the opcode 0.
constexpr auto NO_ATOM = text<std::uint32_t>("0 0 ");
constexpr auto ATOM = text<std::uint16_t>("1 ");  // the flag of an atom
constexpr auto NIL_FIELD = text<std::uint16_t>("0 ");
constexpr auto NIL_LAST = text<std::uint16_t>("0\n");  // NIL as the last field of a line

// 1 to 9 digits at p and then `end`: their value, with p past `end`. Nine digits fit in an int.
// The digit test ends the loop: no byte past the block's text is a digit.
__attribute__((always_inline)) inline bool digitsThen(const unsigned char*& p,
                                                      unsigned char end, unsigned& value) {
  unsigned v = *p - unsigned{'0'}, d;
  if (v > 9) return false;
  std::size_t n = 1;  // the digits
  for (; (d = p[n] - unsigned{'0'}) <= 9; ++n) v = v * 10 + d;
  if (n > 9 || d != end - unsigned{'0'}) return false;
  p += n + 1;
  value = v;
  return true;
}

// The same field, with one or two digits read without a loop: an opcode has at most two, and the
// value of most atoms one.
__attribute__((always_inline)) inline bool shortDigitsThen(const unsigned char*& p,
                                                           unsigned char end, unsigned& value) {
  const unsigned first = p[0] - unsigned{'0'}, second = p[1] - unsigned{'0'};
  if (first <= 9 && p[1] == end) {
    value = first;
    p += 2;
    return true;
  }
  if (first <= 9 && second <= 9 && p[2] == end) {
    value = first * 10 + second;
    p += 3;
    return true;
  }
  return digitsThen(p, end, value);
}

// The type field of a record line, of one digit, and the blank after it.
constexpr std::uint16_t typeField(SymbolType type) {
  return wordOf<std::uint16_t>(std::array<char, 2>{static_cast<char>('0' + number(type)), ' '});
}
static_assert(number(SymbolType::Function) < 10 && number(SymbolType::Global) < 10,
              "the types of records have one digit");
constexpr std::uint16_t FUNCTION_TYPE = typeField(SymbolType::Function);
constexpr std::uint16_t GLOBAL_TYPE = typeField(SymbolType::Global);

// The name at p, copied to `to` a word at a time, when its bytes up to the first blank are 1 to
// OBJECT_NAME_LENGTH bytes above the blank: its length. 0 for any other name, and for one that is
// followed by other white space or a control byte. A word is loaded only after one whose bytes
// were all above the blank, and so within the block read.
inline std::size_t plainName(const unsigned char* p,
                             std::array<char, OBJECT_NAME_LENGTH + 1>& to) {
  // The words cover the longest name and the blank after it, and no more.
  static_assert(sizeof to % sizeof(std::uint64_t) == 0, "the name is copied in whole words");
  for (std::size_t n = 0; n < sizeof to; n += sizeof(std::uint64_t)) {
    const auto bytes = word::at(p + n);
    std::memcpy(to.data() + n, &bytes, sizeof bytes);
    // The first byte below '!' is flagged exactly.
    const std::uint64_t low = word::bytesBelow(bytes, '!');
    if (low == 0) continue;
    const std::size_t length = n + static_cast<std::size_t>(word::firstFlagged(low));
    if (p[length] != ' ') return 0;
    to[length] = '\0';
    return length;
  }
  return 0;
}

// A word of PairIndexText::SIZE bytes for each length n up to that size, byte i of it byte(n, i).
template <class Byte>
constexpr auto wordsByLength(Byte byte) {
  constexpr int SIZE = PairIndexText::SIZE;
  std::array<std::uint64_t, SIZE + 1> words{};
  for (int n = 1; n <= SIZE; ++n) {
    std::array<unsigned char, SIZE> bytes{};
    for (int i = 0; i < SIZE; ++i) bytes[static_cast<std::size_t>(i)] = byte(n, i);
    words[static_cast<std::size_t>(n)] = wordOf<std::uint64_t>(bytes);
  }
  return words;
}

}  // namespace

// The index texts of a pair line and of the line before, of one length, as words: a line's index,
// or a field that names the pair before, is compared with them in one load of a word rather than
// read digit by digit. What follows from their length is kept beside them, so that a loop over
// lines keeps it in registers.
struct ObjectFile::IndexWords {
  static_assert(PairIndexText::SIZE == sizeof(std::uint64_t), "the text is loaded as one word");

  // For the line of `text` and the one before, when the two texts are of one length.
  IndexWords(const PairIndexText& text, const PairIndexText& before)
      : index(text.word()),
        before(before.word()),
        length(static_cast<std::size_t>(text.length()) + 1),
        mask(word::firstBytes(~std::uint64_t{0}, static_cast<int>(length))),
        lineFeed(LINE_FEEDS[length]) {}
  // On to the next line, whose index is `text`, of the same length.
  void next(const PairIndexText& text) {
    before = index;
    index = text.word();
  }

  // Whether the bytes at p, of which a word can be loaded, begin with the line's index and a
  // blank; with the index before and a blank; with the index before and a line feed.
  bool begins(const unsigned char* p) const { return ((word::at(p) ^ index) & mask) == 0; }
  bool beginsBefore(const unsigned char* p) const { return ((word::at(p) ^ before) & mask) == 0; }
  bool endsLineBefore(const unsigned char* p) const {
    return ((word::at(p) ^ before ^ lineFeed) & mask) == 0;
  }

  std::uint64_t index, before;  // the digits and a blank after them, then zeros
  std::size_t length;           // of the digits and the blank
  std::uint64_t mask;           // the bytes of the digits and the blank
  std::uint64_t lineFeed;       // what turns that blank into a line feed

 private:
  static constexpr auto LINE_FEEDS =
      wordsByLength([](int n, int i) { return i == n - 1 ? ' ' ^ '\n' : 0; });
};

// The file as a stream of white-space separated fields, with the place of each field for the
// messages. The file is read a block at a time into one of two halves of a buffer; the half read
// before stays, so that a message can echo the line of the field it is about.
class ObjectFile::Fields {
 public:
  Fields(std::FILE* in, unsigned char* buffer) : in_(in), buffer_(buffer), block_(buffer) {
    std::memset(block_, END_OF_BLOCK, END_BYTES);
  }

  // The next field, which must be a decimal number (an optional minus sign and digits) in 32 bits.
  int number(const Field& f) {
    int value;
    return shortNumber(value) ? value : longNumber(f);
  }

  // The next field as a name of at most OBJECT_NAME_LENGTH characters, stored zero-terminated.
  void name(std::array<char, OBJECT_NAME_LENGTH + 1>& to, const Field& f) {
    int c = startField(f);
    std::size_t n = 0;
    for (; c != EOF && !isSpace(c); c = get()) {
      if (n < OBJECT_NAME_LENGTH) to[n] = static_cast<char>(c);
      ++n;
    }
    endField(c);
    if (n > OBJECT_NAME_LENGTH)
      fail(EDITED, "%s is longer than %d characters", describe(f), OBJECT_NAME_LENGTH);
    to[n] = '\0';
  }

  // The bytes of the block still to be read, from which a word may be loaded at any place up to
  // the end of the block: plain pair lines are read from there.
  const unsigned char* rest() const { return block_ + pos_; }
  // Moves past `lines` whole lines read from rest() on, up to `to`, each with blanks between its
  // fields.
  void passLines(const unsigned char* to, int lines) {
    const unsigned char* lastField = to - 1;
    while (lastField[-1] != ' ') --lastField;
    fieldStart_ = blockStart_ + (lastField - block_);
    fieldLine_ = line_ + lines - 1;
    line_ += lines;
    pos_ = static_cast<std::size_t>(to - block_);
  }

  // Nothing but white space may follow the `count` symbol records.
  void end(int count) {
    const int c = skipSpace();
    if (c == EOF) return;
    fieldStart_ = offsetOfLast();
    fieldLine_ = line_;
    fail(EDITED, "text after the last symbol record (the symbol count is %d)", count);
  }

  // Ends the load with an error at the field read last.
  [[noreturn]] void fail(const char* fix, const char* format, ...)
      __attribute__((format(printf, 3, 4))) {
    ObjectFileError e;
    e.fix = fix;
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(e.text, sizeof e.text, format, args);
    va_end(args);
    place(e, fieldStart_, fieldLine_, true);
    throw e;
  }

 private:
  using Offset = std::int64_t;  // a byte's place in the file, from 0
  // What follows the bytes of a block.
  static constexpr unsigned char END_OF_BLOCK = 0;

  // Most fields are short numbers within the block read: this reads one of at most 9 digits (an
  // optional minus sign before them) that a white space byte in the block ends, as number() would,
  // and returns false, having read nothing, for every other field.
  bool shortNumber(int& value) {
    const unsigned char* p = block_ + pos_;
    const unsigned char* end = block_ + len_;
    int lines = 0;
    for (; p < end && isSpace(*p); ++p) lines += *p == '\n';
    const bool negative = p < end && *p == '-';
    const unsigned char* digits = p + negative;
    const unsigned char* limit = end - digits > 9 ? digits + 9 : end;
    const unsigned char* q = digits;
    int v = 0;
    for (unsigned d; q < limit && (d = *q - unsigned{'0'}) <= 9; ++q)
      v = v * 10 + static_cast<int>(d);
    if (q == digits || q == end || !isSpace(*q)) return false;
    line_ += lines;
    fieldLine_ = line_;
    fieldStart_ = blockStart_ + (p - block_);
    line_ += *q == '\n';
    pos_ = static_cast<std::size_t>(q + 1 - block_);
    value = negative ? -v : v;
    return true;
  }

  // Any other field: a longer number, one that the block cuts, or no number at all.
  __attribute__((noinline)) int longNumber(const Field& f) {
    int c = startField(f);
    bool negative = c == '-';
    if (negative) c = get();
    std::int64_t value = 0;
    bool digits = false, other = false;
    for (; c != EOF && !isSpace(c); c = get()) {
      if (c < '0' || c > '9') {
        other = true;
      } else if (value <= INT32_MAX + std::int64_t{1}) {
        value = value * 10 + (c - '0');
        digits = true;
      }
    }
    endField(c);
    if (!digits || other) fail(EDITED, "%s is not a decimal number", describe(f));
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
      fail(EDITED, "%s does not fit in 32 bits (%d to %d)", describe(f), INT32_MIN, INT32_MAX);
    return static_cast<int>(value);
  }

  int skipSpace() {
    for (;;) {
      while (pos_ < len_) {
        const unsigned char c = block_[pos_++];
        if (c == '\n')
          ++line_;
        else if (!isSpace(c))
          return c;
      }
      if (!refill()) return EOF;
    }
  }

  // The first character of the next field; at the end of the file the load fails.
  int startField(const Field& f) {
    const int c = skipSpace();
    if (c == EOF) failAtEnd(f);
    fieldStart_ = offsetOfLast();
    fieldLine_ = line_;
    return c;
  }

  void endField(int c) {
    if (c == '\n') ++line_;
  }

  const char* describe(const Field& f) {
    if (f.owner)
      std::snprintf(what_, sizeof what_, "the %s of %s %d", f.name, f.owner, f.number);
    else
      std::snprintf(what_, sizeof what_, "the %s", f.name);
    return what_;
  }

  // The next byte of the file, or EOF.
  int get() {
    if (pos_ == len_ && !refill()) return EOF;
    return block_[pos_++];
  }
  // The offset of the byte that get() or skipSpace() returned last.
  Offset offsetOfLast() const { return blockStart_ + static_cast<Offset>(pos_) - 1; }

  // Reads the next block into the half that held the block before this one; false at the end of
  // the file. A getc for every byte cost more than all the checks on the fields together.
  bool refill() {
    if (!readBlock()) {
      if (readError_ != 0) {
        ObjectFileError e;
        e.readError = readError_;
        throw e;
      }
      return false;
    }
    if (line_ > MAX_LINES) failTooLong();
    return true;
  }

  // The block read when it read anything; the block before it is then kept, the one before that
  // is dropped.
  bool readBlock() {
    if (atEnd_) return false;
    unsigned char* other = previous();
    Offset lineStart = droppedLineStart_;
    for (std::size_t i = previousLength_; i > 0; --i) {
      if (other[i - 1] == '\n') {
        lineStart = blockStart_ - static_cast<Offset>(previousLength_) + static_cast<Offset>(i);
        break;
      }
    }
    errno = 0;
    const std::size_t n = std::fread(other, 1, READ_BLOCK, in_);
    if (std::ferror(in_)) readError_ = errno != 0 ? errno : EIO;
    if (n == 0 || readError_ != 0) {
      atEnd_ = true;
      return false;
    }
    std::memset(other + n, END_OF_BLOCK, END_BYTES);
    droppedLineStart_ = lineStart;
    previousLength_ = len_;
    blockStart_ += static_cast<Offset>(len_);
    block_ = other;
    pos_ = 0;
    len_ = n;
    return true;
  }

  unsigned char* previous() const { return block_ == buffer_ ? buffer_ + READ_HALF : buffer_; }

  // The byte at `at` while it is kept, or -1.
  int byteAt(Offset at) const {
    if (at >= blockStart_ && at < blockStart_ + static_cast<Offset>(len_))
      return block_[at - blockStart_];
    const Offset previousStart = blockStart_ - static_cast<Offset>(previousLength_);
    if (at >= previousStart && at < blockStart_) return previous()[at - previousStart];
    return -1;
  }

  // The bytes at `at` and after it, read on from the file when they are not yet read; -1 at the
  // end or after a failed read. Only a message reads this way: the blocks may move.
  int byteOrRead(Offset at) {
    if (at == blockStart_ + static_cast<Offset>(len_) && !readBlock()) return -1;
    return byteAt(at);
  }

  // Puts the place of `at` on line `line` into e, with the line's text: the extent of the field
  // there when `field`, else one byte.
  void place(ObjectFileError& e, Offset at, std::int64_t line, bool field) {
    if (line > MAX_LINES) failTooLong();
    e.at = {static_cast<int>(line), 0, 1};
    // The line begins after the last line feed before `at`, within the kept blocks or before them.
    const Offset kept = blockStart_ - static_cast<Offset>(previousLength_);
    if (at < kept) return;  // the place itself is no longer kept: no column, no echo
    Offset lineStart = droppedLineStart_;
    for (Offset o = at; o > kept; --o) {
      if (byteAt(o - 1) == '\n') {
        lineStart = o;
        break;
      }
    }
    if (lineStart < kept || at - lineStart >= ObjectFileError::LINE_SHOWN)
      return;  // the line is not kept, or the place lies too far into it: no column, no echo
    int n = 0;
    for (Offset o = lineStart; n < ObjectFileError::LINE_SHOWN; ++o) {
      const int c = byteOrRead(o);
      if (c < 0 || c == '\n') {
        if (n > 0 && e.line[static_cast<std::size_t>(n - 1)] == '\r') --n;
        break;
      }
      e.line[static_cast<std::size_t>(n++)] = static_cast<char>(c);
    }
    e.lineLength = n;
    const int column = static_cast<int>(at - lineStart);
    int length = 1;
    if (field) {
      length = 0;
      while (column + length < n && !isSpace(e.line[static_cast<std::size_t>(column + length)]))
        ++length;
      length = std::max(length, 1);
    }
    e.at.column = column + 1;
    e.at.length = length;
  }

  // The file ends where a field was due: the place just after the field read last.
  [[noreturn]] void failAtEnd(const Field& f) {
    ObjectFileError e;
    if (fieldStart_ < 0) {
      e.at = {0, 0, 1};
      std::snprintf(e.text, sizeof e.text, "the object file %s",
                    blockStart_ + static_cast<Offset>(len_) > 0 ? "holds only white space"
                                                               : "is empty");
      e.fix = "pelkgen reads the a.obj that pelkc writes: run pelkc on the program first";
      throw e;
    }
    std::snprintf(e.text, sizeof e.text, "the file ends where %s was due", describe(f));
    e.fix = CUT_SHORT;
    Offset end = fieldStart_;
    for (int c; (c = byteAt(end)) >= 0 && !isSpace(c);) ++end;
    place(e, end, fieldLine_, false);
    throw e;
  }

  [[noreturn]] void failTooLong() {
    ObjectFileError e;
    e.at = {0, 0, 1};
    std::snprintf(e.text, sizeof e.text, "the object file has more than %lld lines",
                  static_cast<long long>(MAX_LINES));
    e.fix = EDITED;
    throw e;
  }

  std::FILE* in_;
  unsigned char* const buffer_;  // two halves of READ_HALF bytes
  unsigned char* block_;         // the half being read: bytes pos_ to len_ - 1 are still to be read
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  Offset blockStart_ = 0;            // the offset of block_[0]
  std::size_t previousLength_ = 0;   // the block read before, in the other half, ends there
  Offset droppedLineStart_ = 0;      // where the last line begun before the kept blocks begins
  bool atEnd_ = false;
  int readError_ = 0;
  std::int64_t line_ = 1;       // the line the stream stands on
  std::int64_t fieldLine_ = 1;  // the line of the field read last
  Offset fieldStart_ = -1;      // its offset; -1 until a field was read
  char what_[64] = {};
};

void ObjectFile::load(std::FILE* file) {
  const std::unique_ptr<unsigned char[]> input(new unsigned char[INPUT_MEMORY]);
  Fields in(file, input.get());
  start = in.number({"start index"});
  if (start < 0 || start >= MAX_CELLS)
    in.fail(EDITED, "the start index %d is outside the cell array (0 to %d)", start,
            MAX_CELLS - 1);
  const int end = in.number({"heap end"});
  if (end < 2 || end > MAX_CELLS || end % 2 != 0)
    in.fail(EDITED, "the heap end %d is not an even number from 2 to %d", end, MAX_CELLS);
  heapEnd = end;
  cells[0] = cells[1] = NIL;
  makeAtomNotes();
  functionListCount_ = 0;
  countedAtoms_ = 0;
  lastFunctionList_ = NIL;
  functionListsApart_ = true;
  callsRecorded_ = true;
  loadPairs(in, end);
  noteLinksToFunctionLists();
  loadSymbols(in);
  in.end(symbolCount);
  indexFunctions();
  noteRecordedCalls();
}

// Whether `link`, a pair below the one before the pair being read, is named already. A bit tells,
// unless the pair just after `link` names it.
inline bool ObjectFile::named(Cell link) const {
  return cells[link + 2] == link || cells[link + 3] == link ||
         (bitsOf(link).named & bitOf(link)) != 0;
}

inline void ObjectFile::name(Cell link) {
  bitsOf(link).named |= bitOf(link);
}

// Whether a head or tail of `pair` may be `link`, other than the pair before: a lower pair below
// that one which nothing names yet. One at or below the last function list is left to the reading
// field by field, which notes it.
inline bool ObjectFile::freeOther(int pair, Cell link) const {
  return link % 2 == 0 && link > lastFunctionList_ && link < pair - 2 && !named(link);
}

// Called once the pair's head and tail are checked: they lie above the function list before.
inline void ObjectFile::markFunctionList(int pair) {
  bitsOf(pair).functionList |= bitOf(pair);
  const std::size_t last = countedAtFunctionList_.size() - 1;
  countedAtFunctionList_[last - static_cast<std::size_t>(functionListCount_++)] = countedAtoms_;
  lastFunctionList_ = pair;
}

inline void ObjectFile::markNilElement(int pair) {
  nilMarks_[static_cast<unsigned>(pair) / 2 / NAMED_BITS] |= bitOf(pair);
}

// What the load notes of an atom of each opcode, in one look-up: whether it is counted, whether it
// is a call's, whether a fun atom's.
void ObjectFile::makeAtomNotes() {
  for (std::size_t op = 0; op < atomNotes_.size(); ++op)
    atomNotes_[op] = static_cast<std::uint8_t>((countedOpcodes[op] != 0 ? COUNTED : 0) |
                                               (op == number(Opcode::Call) ? CALL : 0) |
                                               (op == number(Opcode::Function) ? FUN : 0));
}

// An atom of `pair`, in its head or its tail: counted when its opcode is, and a call's callee
// noted (no record can name a callee that is no loaded pair). A fun atom heading a pair makes it
// a function list, once its links are checked.
inline void ObjectFile::noteAtom(int opcode, int value, int pair, bool isHead) {
  const unsigned notes = atomNotes_[static_cast<std::size_t>(opcode)];
  countedAtoms_ += static_cast<int>(notes & COUNTED);
  if (notes <= COUNTED) return;
  if (notes & FUN) {
    if (isHead)
      markFunctionList(pair);
    else
      functionListsApart_ = false;  // a fun atom as an element
  } else if (value % 2 != 0 || value >= heapEnd) {
    callsRecorded_ = false;
  } else {
    bitsOf(value).callee |= bitOf(value);
  }
}

// The one link the load does not compare with the last function list: a link to the pair before,
// which may be a function list.
void ObjectFile::noteLinksToFunctionLists() {
  for (int list = nextFunctionList(2); list < heapEnd - 2; list = nextFunctionList(list + 2)) {
    if (cells[list + 2] == list || cells[list + 3] == list) functionListsApart_ = false;
  }
}

// Clears the bit of each callee that a function record names: any bit left names a callee
// without one.
void ObjectFile::noteRecordedCalls() {
  for (int i = 0; i < symbolCount; ++i) {
    const ObjectSymbol& s = symbols[static_cast<std::size_t>(i)];
    if (s.type != SymbolType::Function) continue;
    bitsOf(s.value).callee &= ~bitOf(s.value);
  }
  const auto words = static_cast<std::size_t>(heapEnd / 2 / NAMED_BITS + 1);
  for (std::size_t w = 0; w < words; ++w)
    if (pairBits_[w].callee != 0) callsRecorded_ = false;
}

int ObjectFile::nextFunctionList(int pair) const {
  const unsigned end = static_cast<unsigned>(heapEnd) / 2;
  for (unsigned bit = static_cast<unsigned>(pair) / 2; bit < end;
       bit = (bit / NAMED_BITS + 1) * NAMED_BITS) {
    const std::uint64_t later = pairBits_[bit / NAMED_BITS].functionList >> bit % NAMED_BITS;
    if (later != 0) return std::min(2 * (bit + static_cast<unsigned>(std::countr_zero(later))),
                                    2 * end);
  }
  return heapEnd;
}

void ObjectFile::loadPairs(Fields& in, int end) {
  std::fill_n(pairBits_.begin(), end / 2 / NAMED_BITS + 1, PairBits{});
  std::fill_n(nilMarks_.begin(), end / 2 / NAMED_BITS + 1, 0);
  PairIndexText text(2);
  for (int i = 2; i < end; i += 2, text.step()) {
    i = plainPairLines(in, i, end, text);
    if (i >= end) break;
    readPairLine(in, i);
  }
}

// Loads the pair lines from `pair` on, below `end`, while each is a plain line. Returns the pair
// due next, whose line is then still to be read; `text`, the index's text, stays in step with it.
// The line of a pair whose index is one digit longer than the one before is left to the reading
// field by field (there are five such lines at most), so that the loop keeps one length.
inline int ObjectFile::plainPairLines(Fields& in, int pair, int end, PairIndexText& text) {
  const int first = pair;
  const PairIndexText before(pair - 2);
  if (before.length() != text.length()) return pair;
  // Copies of the text and the words that follow from it: no store to the cells can change
  // them, so they stay in registers.
  PairIndexText step = text;
  IndexWords words(step, before);
  const unsigned char* p = in.rest();
  while (pair < end) {
    const unsigned char* next = plainLine(p, pair, words);
    if (next == nullptr) break;
    p = next;
    pair += 2;
    if (step.step()) break;
    words.next(step);
  }
  if (pair > first) in.passLines(p, (pair - first) / 2);
  text = step;
  return pair;
}

// The line at p of pair `pair`, whose index is words.index, as the front end writes it: the
// index, the atom flag (0 or 1), the opcode (0 for a head that is no atom, at most OPCODE_MASK),
// the value (at most VALUE_MASK) and the tail, each of 1 to 9 digits, one blank between them and
// a line feed after the last, all within the block read, and links that are free. Loads the pair
// and returns the end of its line; for any other line returns nullptr, leaving it to the reading
// field by field, which says where the fault lies.
//
// Words are loaded from p on: the bytes after the block are no digit, blank or line feed, so no
// field is read past them. The most common fields are compared whole: a head that is no atom,
// NIL, and the index before, words.before: the front end links most pairs to the pair it made
// just before.
__attribute__((always_inline)) inline const unsigned char* ObjectFile::plainLine(
    const unsigned char* p, int pair, const IndexWords& words) {
  if (!words.begins(p)) return nullptr;
  p += words.length;
  unsigned value;
  if (word::at<std::uint32_t>(p) == NO_ATOM) {
    p += sizeof NO_ATOM;
    if (word::at<std::uint16_t>(p) == NIL_FIELD)
      return plainTail(p + sizeof NIL_FIELD, pair, words, NIL, NIL);
    if (words.beginsBefore(p)) return plainTail(p + words.length, pair, words, pair - 2, NIL);
    if (!digitsThen(p, ' ', value) || !freeOther(pair, static_cast<Cell>(value))) return nullptr;
    return plainTail(p, pair, words, static_cast<Cell>(value), static_cast<Cell>(value));
  }
  if (word::at<std::uint16_t>(p) != ATOM) return nullptr;
  p += sizeof ATOM;
  unsigned opcode;
  if (!shortDigitsThen(p, ' ', opcode) || !shortDigitsThen(p, ' ', value) ||
      opcode > OPCODE_MASK || value > VALUE_MASK)
    return nullptr;
  const Cell atom = makeAtom(static_cast<Opcode>(opcode), static_cast<int>(value));
  const unsigned char* end = plainTail(p, pair, words, atom, NIL);
  if (end != nullptr) noteAtom(static_cast<int>(opcode), static_cast<int>(value), pair, true);
  return end;
}

// The rest of a plain line at p, its tail field, after a head that is `head`. `named` is that head
// when it names a pair other than the one before, else NIL. Each caller reads a head of one kind,
// and this code is inlined into it, so that no test on a head's kind is made twice.
__attribute__((always_inline)) inline const unsigned char* ObjectFile::plainTail(
    const unsigned char* p, int pair, const IndexWords& words, Cell head, Cell named) {
  Cell tail;
  unsigned value;
  if (words.endsLineBefore(p)) {
    if (head > NIL && head == pair - 2) return nullptr;  // the head names it already
    tail = pair - 2;
    p += words.length;
    if (head == NIL) markNilElement(pair);
  } else if (word::at<std::uint16_t>(p) == NIL_LAST) {
    tail = NIL;
    p += sizeof NIL_LAST;
  } else if (digitsThen(p, '\n', value) && freeOther(pair, static_cast<Cell>(value)) &&
             static_cast<Cell>(value) != named) {
    tail = static_cast<Cell>(value);
    name(tail);
  } else {
    return nullptr;
  }
  if (named != NIL) name(named);
  Cell* const cell = &cells[static_cast<std::size_t>(pair)];
  cell[0] = head;
  cell[1] = tail;
  return p;
}

// The line of `pair` read field by field: any line the front end could not have written, or one
// that the end of a block cuts. A fault is refused at its field.
__attribute__((noinline)) void ObjectFile::readPairLine(Fields& in, int i) {
  const int index = in.number({"index", "pair", i});
  if (index != i)
    in.fail(EDITED, "pair line numbered %d where pair %d was due: the pair lines are numbered "
            "2, 4, 6 and so on, without gaps", index, i);
  const int atom = in.number({"atom flag", "pair", i});
  if (atom != 0 && atom != 1)
    in.fail(EDITED, "the atom flag of pair %d is %d, not 0 or 1", i, atom);
  const int opcode = in.number({"opcode", "pair", i});
  if (opcode < 0 || opcode > OPCODE_MASK)
    in.fail(EDITED, "the opcode of pair %d is %d, outside 0 to %d", i, opcode, OPCODE_MASK);
  if (atom == 0 && opcode != 0)
    in.fail(EDITED, "the opcode of pair %d is %d, but its atom flag says its head is no atom", i,
            opcode);
  const int value = in.number({"value", "pair", i});
  if (value < 0 || value > VALUE_MASK)
    in.fail(EDITED, "the value of pair %d is %d, outside 0 to %d", i, value, VALUE_MASK);
  cells[i] = atom ? makeAtom(static_cast<Opcode>(opcode), value) : value;
  if (!atom) checkLink(in, i, value, "head", NIL);
  const Cell tail = in.number({"tail", "pair", i});
  cells[i + 1] = tail;
  checkLink(in, i, tail, "tail", cells[i]);
  if (isAtom(tail)) noteAtom(atomOp(tail), atomValue(tail), i, false);
  if (atom) noteAtom(opcode, value, i, true);
}

// A head or tail is NIL, an atom, or a lower pair that no other head or tail names. `head` is the
// head of `pair` when its tail is checked, NIL when its head is.
void ObjectFile::checkLink(Fields& in, int pair, Cell link, const char* part, Cell head) {
  if (link == NIL || isAtom(link)) return;
  if (link % 2 != 0 || link < 2 || link >= pair)
    in.fail(EDITED, "the %s of pair %d is %d, which is not NIL (0), an atom or a lower pair", part,
            pair, link);
  // Nothing below `pair` can name the pair just before it.
  const bool before = link == pair - 2;
  if (before ? link == head : named(link))
    in.fail(EDITED, "pair %d names pair %d, which pair %d names already: a pair belongs to one "
            "list only", pair, link, earlierNamer(link, pair));
  if (!before) name(link);
  if (link <= lastFunctionList_) functionListsApart_ = false;
}

// A lower pair, or else `pair` itself through its head.
Cell ObjectFile::earlierNamer(Cell link, int pair) const {
  for (int p = 2; p < pair; p += 2)
    if (cells[p] == link || cells[p + 1] == link) return p;
  return pair;
}

void ObjectFile::loadSymbols(Fields& in) {
  symbolCount = 0;
  const int count = in.number({"symbol count"});
  if (count < 0) in.fail(EDITED, "the symbol count %d is negative", count);
  if (count > OBJECT_MAX_SYMBOLS)
    in.fail(EDITED, "too many symbol records: %d (limit is %d)", count, OBJECT_MAX_SYMBOLS);
  while (symbolCount < count) {
    symbolCount = plainRecords(in, symbolCount, count);
    if (symbolCount == count) break;
    readRecord(in, symbolCount + 1);
    ++symbolCount;
  }
}

// Loads the records after the first `loaded`, up to `count`, while each is a plain record line.
// Returns how many are loaded then.
inline int ObjectFile::plainRecords(Fields& in, int loaded, int count) {
  const int first = loaded;
  const unsigned char* p = in.rest();
  for (; loaded < count; ++loaded) {
    const unsigned char* next = plainRecord(p, symbols[static_cast<std::size_t>(loaded)]);
    if (next == nullptr) break;
    p = next;
  }
  if (loaded > first) in.passLines(p, loaded - first);
  return loaded;
}

// The record line at p as the front end writes it: a name (plainName), the type of a function or
// a global, the value, the arity and the variable count, each of 1 to 9 digits, one blank between
// the fields and a line feed after the last, all within the block read, and a function's value
// that names a function list. Stores it in s and returns the end of the line; for any other line
// returns nullptr, which may leave s written, and the reading field by field says where the fault
// lies.
inline const unsigned char* ObjectFile::plainRecord(const unsigned char* p,
                                                    ObjectSymbol& s) const {
  const std::size_t length = plainName(p, s.name);
  if (length == 0) return nullptr;
  p += length + 1;
  const auto type = word::at<std::uint16_t>(p);
  if (type != FUNCTION_TYPE && type != GLOBAL_TYPE) return nullptr;
  p += sizeof type;
  unsigned value, arity, variables;
  if (!digitsThen(p, ' ', value) || !shortDigitsThen(p, ' ', arity) ||
      !shortDigitsThen(p, '\n', variables))
    return nullptr;
  s.type = type == FUNCTION_TYPE ? SymbolType::Function : SymbolType::Global;
  if (s.type == SymbolType::Function && !isFunctionList(static_cast<int>(value))) return nullptr;
  s.value = static_cast<int>(value);
  s.arity = static_cast<int>(arity);
  s.variables = static_cast<int>(variables);
  return p;
}

// Record k read field by field: any line the front end could not have written, or one that the
// end of a block cuts. A fault is refused at its field.
__attribute__((noinline)) void ObjectFile::readRecord(Fields& in, int k) {
  ObjectSymbol& s = symbols[static_cast<std::size_t>(k - 1)];
  in.name(s.name, {"name", "symbol record", k});
  const int type = in.number({"type", "symbol record", k});
  if (type != number(SymbolType::Function) && type != number(SymbolType::Global))
    in.fail(EDITED, "symbol record %d (%s) has type %d, not %d (function) or %d (global)", k,
            s.name.data(), type, number(SymbolType::Function), number(SymbolType::Global));
  s.type = static_cast<SymbolType>(type);
  s.value = in.number({"value", "symbol record", k});
  if (s.type == SymbolType::Function && !isFunctionList(s.value))
    in.fail(EDITED, "function record %d (%s) has the value %d, which is no function list (a "
            "loaded pair headed by a fun atom)", k, s.name.data(), s.value);
  s.arity = in.number({"arity", "symbol record", k});
  s.variables = in.number({"variable count", "symbol record", k});
  if (s.type == SymbolType::Function && s.variables < 0)
    in.fail(EDITED, "function record %d (%s) has %d parameters and locals", k, s.name.data(),
            s.variables);
}

bool ObjectFile::isFunctionList(int e) const {
  return e >= 2 && e < heapEnd && e % 2 == 0 && isAtomOf(cells[e], Opcode::Function);
}

// The slot of the value's record, or the empty slot where it would go.
std::size_t ObjectFile::functionSlot(int value) const {
  std::size_t slot = (static_cast<std::uint32_t>(value) * 2654435761u) >> (32 - FUNCTION_INDEX_BITS);
  for (; functions_[slot] >= 0; slot = (slot + 1) % FUNCTION_INDEX) {
    if (symbols[static_cast<std::size_t>(functions_[slot])].value == value) break;
  }
  return slot;
}

void ObjectFile::indexFunctions() {
  functions_.fill(-1);
  for (int i = 0; i < symbolCount; ++i) {
    const ObjectSymbol& s = symbols[static_cast<std::size_t>(i)];
    if (s.type != SymbolType::Function) continue;
    std::int16_t& slot = functions_[functionSlot(s.value)];
    if (slot < 0) slot = static_cast<std::int16_t>(i);
  }
}

const ObjectSymbol* ObjectFile::findSymbol(SymbolType type, int value) const {
  if (type == SymbolType::Function) {
    const int i = functions_[functionSlot(value)];
    return i < 0 ? nullptr : &symbols[static_cast<std::size_t>(i)];
  }
  for (int i = 0; i < symbolCount; ++i) {
    const ObjectSymbol& s = symbols[static_cast<std::size_t>(i)];
    if (s.type == type && s.value == value) return &s;
  }
  return nullptr;
}

}  // namespace pelk
