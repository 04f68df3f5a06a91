// A text's bytes a word at a time: loaded as one number, the first byte lowest, and tested for
// several bytes at once.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace pelk::word {

static_assert(std::endian::native == std::endian::little, "a word's first byte is its low byte");

constexpr std::uint64_t EACH_BYTE = 0x0101010101010101ull;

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
  return (w - EACH_BYTE * bound) & ~w & (EACH_BYTE * 0x80);
}
// The index of the lowest byte flagged in a mask that is not zero.
constexpr int firstFlagged(std::uint64_t flags) { return std::countr_zero(flags) / 8; }

}  // namespace pelk::word
