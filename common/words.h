// A text's bytes a word at a time: loaded as one number, the first byte lowest, and tested for
// several bytes at once.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pelk::word {

static_assert(std::endian::native == std::endian::little, "a word's first byte is its low byte");

constexpr std::uint64_t EACH_BYTE = 0x0101010101010101ull;
// The top bit of each byte, and the seven bits below it.
constexpr std::uint64_t TOP_BITS = EACH_BYTE * 0x80;
constexpr std::uint64_t LOW_SEVEN = EACH_BYTE * 0x7F;

// The bytes from p, as many as a Word holds.
template <class Word = std::uint64_t>
inline Word at(const void* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
// A flag (its top bit) in each byte of w that is below `bound` (at most 128). The lowest flag is
// exact; above it, the borrow of the subtraction may flag bytes that are not below.
constexpr std::uint64_t bytesBelow(std::uint64_t w, unsigned char bound) {
  return (w - EACH_BYTE * bound) & ~w & TOP_BITS;
}
// The index of the lowest byte flagged in a mask that is not zero.
constexpr int firstFlagged(std::uint64_t flags) { return std::countr_zero(flags) / 8; }

// A flag in each byte of w that is below `bound` (at most 128), every one exact: each byte's low
// seven bits are added to in a lane of their own, so no carry or borrow runs between bytes.
constexpr std::uint64_t eachBelow(std::uint64_t w, unsigned char bound) {
  return ~(((w & LOW_SEVEN) + EACH_BYTE * (128u - bound)) | w) & TOP_BITS;
}
// A flag in each byte of w that is at least `low` and below `high` (low < high <= 128), exact.
constexpr std::uint64_t eachBetween(std::uint64_t w, unsigned char low, unsigned char high) {
  const std::uint64_t seven = w & LOW_SEVEN;
  return ((seven + EACH_BYTE * (128u - low)) ^ (seven + EACH_BYTE * (128u - high))) & ~w &
         TOP_BITS;
}
// The flags of a mask (its other bits are ignored) as eight bits, byte i's as bit i: one
// multiplication moves each flag into the top byte, where no two meet and no carry reaches.
constexpr unsigned flagBits(std::uint64_t flags) {
  return static_cast<unsigned>(((flags & TOP_BITS) * 0x0002040810204081ull) >> 56);
}

// The masks that keep the first n bytes of a word, for n from -8 to 16: the bytes of a text that
// fall in one word of a longer field, wherever in the field's first two words the text ends.
inline constexpr auto FIRST_BYTES = [] {
  constexpr int N = sizeof(std::uint64_t);
  std::array<std::uint64_t, 3 * N + 1> masks{};
  for (int n = 1; n <= 2 * N; ++n)
    masks[static_cast<std::size_t>(n + N)] = n >= N ? ~0ull : ~0ull >> (64 - 8 * n);
  return masks;
}();
// The first n bytes of w (n from -8 to 16), the others zero.
constexpr std::uint64_t firstBytes(std::uint64_t w, int n) {
  const std::uint64_t* const keep = FIRST_BYTES.data() + sizeof w;  // keep[n] from n = -8 on
  return w & keep[n];
}

}  // namespace pelk::word
