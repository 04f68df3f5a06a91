#include "common/objwrite.h"

#include <array>

#include "common/out.h"

namespace pelk {

namespace {

// The lines go out through a buffer in large pieces.
class Lines {
 public:
  explicit Lines(std::FILE* to) : to_(to) {}
  ~Lines() { flush(); }

  template <typename... Args>
  void add(const char* lineFormat, Args... args) {
    if (used_ + LONGEST_LINE > text_.size()) flush();
    used_ += static_cast<std::size_t>(
        format(text_.data() + used_, text_.size() - used_, lineFormat, args...));
  }
  void flush() {
    std::fwrite(text_.data(), 1, used_, to_);
    used_ = 0;
  }

 private:
  // A name of OBJECT_NAME_LENGTH characters and five numbers, with their blanks.
  static constexpr std::size_t LONGEST_LINE = OBJECT_NAME_LENGTH + 5 * 12 + 1;
  std::FILE* to_;
  std::array<char, 32768> text_;
  std::size_t used_ = 0;
};

}  // namespace

bool writeObjectFile(std::FILE* fo, int start, const Cell* cells, int end,
                     std::span<const ObjectSymbol> symbols) {
  {
    Lines out(fo);
    out.add(OBJECT_HEADER_FORMAT, start, end);
    for (int i = 2; i < end; i += 2) {
      const Cell h = cells[i];
      out.add(OBJECT_PAIR_FORMAT, i, isAtom(h) ? 1 : 0, atomOp(h), atomValue(h), cells[i + 1]);
    }
    out.add(OBJECT_COUNT_FORMAT, static_cast<int>(symbols.size()));
    for (const ObjectSymbol& s : symbols)
      out.add(OBJECT_SYMBOL_FORMAT, s.name.data(), number(s.type), s.val, s.arity, s.lv);
  }
  return std::ferror(fo) == 0;
}

}  // namespace pelk
