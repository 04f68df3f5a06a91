// The byte tests that read a word of eight bytes at a time.
#include "common/words.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pelk {
namespace {

// The byte classes a word at a time, against each byte by itself: every byte value in every
// place of a word, beside bytes that would carry into it; and the flags gathered into bits,
// whatever the bits below the flags hold.
TEST(Words, ClassesAndFlagsOfBytes) {
  for (int c = 0; c < 256; c++) {
    for (int place = 0; place < 8; place++) {
      for (uint64_t around : {0x0000000000000000ull, 0xFFFFFFFFFFFFFFFFull, 0x7F7F7F7F7F7F7F7Full,
                              0x2020202020202020ull, 0x8080808080808080ull}) {
        const int shift = 8 * place;
        const uint64_t w = (around & ~(uint64_t{0xFF} << shift)) | uint64_t(c) << shift;
        for (unsigned bound : {1u, 0x20u, 0x21u, 0x80u})
          EXPECT_EQ(word::eachBelow(w, static_cast<unsigned char>(bound)) >> shift & 0xFF,
                    unsigned(c) < bound ? 0x80u : 0u)
              << c << " below " << bound;
        EXPECT_EQ(word::eachBetween(w, 'a', 'z' + 1) >> shift & 0xFF,
                  c >= 'a' && c <= 'z' ? 0x80u : 0u)
            << c;
        EXPECT_EQ(word::eachBetween(w, ';', ';' + 1) >> shift & 0xFF, c == ';' ? 0x80u : 0u)
            << c;
      }
    }
  }
  for (unsigned bits = 0; bits < 256; bits++) {
    uint64_t flags = 0x7F7F7F7F7F7F7F7Full;
    for (int i = 0; i < 8; i++)
      if (bits >> i & 1) flags |= uint64_t{0x80} << (8 * i);
    EXPECT_EQ(word::flagBits(flags), bits);
  }
}

}  // namespace
}  // namespace pelk
