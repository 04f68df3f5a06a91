#include "common/objread.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace pelk {

namespace {

// The field a message speaks of: "the opcode of pair 6", "the heap size".
struct Field {
  const char* name;
  const char* owner = nullptr;  // "pair", "symbol record", or none
  int number = 0;
};

// The file is read in blocks of this many bytes.
constexpr std::size_t READBLOCK = 16384;

bool isSpace(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');  // blank, tab, line feed, vt, form feed, cr
}

}  // namespace

// The file as a stream of white-space separated fields, with the line each field stands on.
class ObjectFile::Fields {
 public:
  explicit Fields(std::FILE* in) : in_(in) {}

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
      fail("%s is longer than %d characters", describe(f), OBJECT_NAME_LENGTH);
    to[n] = '\0';
  }

  // Nothing but white space may follow.
  void end() {
    int c = skipSpace();
    if (c != EOF) {
      fieldLine_ = line_;
      fail("text after the last symbol record");
    }
  }

  // Ends the load with "line N: ..." for the line of the field read last.
  [[noreturn]] void fail(const char* format, ...) const __attribute__((format(printf, 2, 3))) {
    std::va_list args;
    va_start(args, format);
    const GeneratorError e = GeneratorError::of(fieldLine_, format, args);
    va_end(args);
    throw e;
  }

 private:
  // Most fields are short numbers within the block read: this reads one of at most 9 digits (an
  // optional minus sign before them) that a white space byte in the block ends, as number() would,
  // and returns false, having read nothing, for every other field.
  bool shortNumber(int& value) {
    const unsigned char* p = block_.data() + pos_;
    const unsigned char* end = block_.data() + len_;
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
    line_ += *q == '\n';
    pos_ = static_cast<std::size_t>(q + 1 - block_.data());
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
    if (!digits || other) fail("%s is not a decimal number", describe(f));
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) fail("%s does not fit in 32 bits", describe(f));
    return static_cast<int>(value);
  }

  int skipSpace() {
    int c = get();
    for (; isSpace(c); c = get())
      if (c == '\n') ++line_;
    return c;
  }

  // The first character of the next field; at the end of the file the load fails.
  int startField(const Field& f) {
    int c = skipSpace();
    fieldLine_ = line_;
    if (c == EOF) fail("the file ends where %s was due", describe(f));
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

  // The next byte of the file, or EOF. The file is read a block at a time: a getc for every byte
  // cost more than all the checks on the fields together.
  int get() {
    if (pos_ == len_) {
      len_ = std::fread(block_.data(), 1, block_.size(), in_);
      pos_ = 0;
      if (std::ferror(in_)) fail("the object file cannot be read");
      if (len_ == 0) return EOF;
    }
    return block_[pos_++];
  }

  std::FILE* in_;
  std::array<unsigned char, READBLOCK> block_;  // bytes pos_ to len_ - 1 are still to be read
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  int line_ = 1;       // the line the stream stands on
  int fieldLine_ = 1;  // the line of the field read last
  char what_[64] = {};
};

GeneratorError GeneratorError::of(int line, const char* format, std::va_list args) {
  GeneratorError e;
  e.line = line;
  std::vsnprintf(e.text, sizeof e.text, format, args);
  return e;
}

void generatorError(int line, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const GeneratorError e = GeneratorError::of(line, format, args);
  va_end(args);
  throw e;
}

void ObjectFile::load(std::FILE* file) {
  Fields in(file);
  mainList = in.number({"start index"});
  if (mainList < 0 || mainList >= MEMEND)
    in.fail("the start index %d is outside the cell array (0 to %d)", mainList, MEMEND - 1);
  int size = in.number({"heap size"});
  if (size < 2 || size > MEMEND || size % 2 != 0)
    in.fail("the heap size %d is not an even number from 2 to %d", size, MEMEND);
  loadPairs(in, size);
  heapSize = size;
  loadSymbols(in);
  in.end();
}

void ObjectFile::loadPairs(Fields& in, int size) {
  std::fill_n(named_.begin(), size / 2 / NAMED_BITS + 1, 0);
  for (int i = 2; i < size; i += 2) {
    int index = in.number({"index", "pair", i});
    if (index != i) in.fail("pair line numbered %d where pair %d was due", index, i);
    int ty = in.number({"head flag", "pair", i});
    if (ty != 0 && ty != 1) in.fail("the head flag of pair %d is %d, not 0 or 1", i, ty);
    int op = in.number({"opcode", "pair", i});
    if (op < 0 || op > 127) in.fail("the opcode of pair %d is %d, outside 0 to 127", i, op);
    if (ty == 0 && op != 0)
      in.fail("the opcode of pair %d is %d on a head that is not an atom", i, op);
    int arg = in.number({"head value", "pair", i});
    if (arg < 0 || arg > VALUE_MASK)
      in.fail("the head value of pair %d is %d, outside 0 to %d", i, arg, VALUE_MASK);
    cells[i] = ty ? makeAtom(static_cast<Opcode>(op), arg) : arg;
    if (!ty) checkLink(in, i, arg, "head");
    cells[i + 1] = in.number({"tail", "pair", i});
    checkLink(in, i, cells[i + 1], "tail");
  }
}

// A head or tail is NIL, an atom, or a lower pair that no other head or tail names.
void ObjectFile::checkLink(const Fields& in, int pair, Cell link, const char* part) {
  if (link == NIL || isAtom(link)) return;
  if (link % 2 != 0 || link < 2 || link >= pair)
    in.fail("pair %d has a %s that is not NIL, an atom or a lower pair", pair, part);
  std::uint64_t& word = named_[static_cast<std::size_t>(link / 2 / NAMED_BITS)];
  const std::uint64_t bit = std::uint64_t{1} << (link / 2 % NAMED_BITS);
  if (word & bit)
    in.fail("pair %d names pair %d, which pair %d names already", pair, link, namer(link, pair));
  word |= bit;
}

// The pair that first named `link`: a lower pair, or else `pair` itself through its head.
Cell ObjectFile::namer(Cell link, int pair) const {
  for (int p = 2; p < pair; p += 2)
    if (cells[p] == link || cells[p + 1] == link) return p;
  return pair;
}

void ObjectFile::loadSymbols(Fields& in) {
  int count = in.number({"symbol count"});
  if (count < 0) in.fail("the symbol count %d is negative", count);
  if (count > OBJECT_MAX_SYMBOLS)
    in.fail("too many symbol records: %d (limit is %d)", count, OBJECT_MAX_SYMBOLS);
  for (int k = 1; k <= count; ++k) {
    ObjectSymbol& s = symbols[static_cast<std::size_t>(k - 1)];
    in.name(s.name, {"name", "symbol record", k});
    const int type = in.number({"type", "symbol record", k});
    if (type != number(SymbolType::Function) && type != number(SymbolType::Global))
      in.fail("symbol record %d (%s) has type %d, not %d (function) or %d (global)", k,
              s.name.data(), type, number(SymbolType::Function), number(SymbolType::Global));
    s.type = static_cast<SymbolType>(type);
    s.val = in.number({"val", "symbol record", k});
    if (s.type == SymbolType::Function && !isFunctionList(s.val))
      in.fail("function record %d (%s) has val %d, which is not a loaded pair headed by a fun atom",
              k, s.name.data(), s.val);
    s.arity = in.number({"arity", "symbol record", k});
    s.lv = in.number({"lv", "symbol record", k});
    if (s.type == SymbolType::Function && (s.lv < 0 || s.lv > MAX_FRAME_LOCALS))
      in.fail("function record %d (%s) has %d parameters and locals, outside 0 to %d", k,
              s.name.data(), s.lv, MAX_FRAME_LOCALS);
    symbolCount = k;
  }
}

bool ObjectFile::isFunctionList(int e) const {
  return e >= 2 && e < heapSize && e % 2 == 0 && isAtomOf(cells[e], Opcode::Function);
}

const ObjectSymbol* ObjectFile::findSymbol(SymbolType type, int val) const {
  for (int i = 0; i < symbolCount; ++i) {
    const ObjectSymbol& s = symbols[static_cast<std::size_t>(i)];
    if (s.type == type && s.val == val) return &s;
  }
  return nullptr;
}

}  // namespace pelk
