// Decimal numbers written by hand: the object code and the listing are all short lines of
// numbers, and putting them together here costs far less than a printf call per line. (The
// assembler stands alone, so it keeps this small writer of its own rather than share the other
// programs' formatter.)
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace kivasm {

// Writes v in decimal at o, as %d does, right-aligned with blanks to width; returns the end.
char* putDecimal(char* o, int32_t v, int width = 0);

// Writes one object-code record: head, then each value after a blank, then a line feed.
void putRecord(std::FILE* out, const char* head, std::initializer_list<int32_t> values);

}  // namespace kivasm
