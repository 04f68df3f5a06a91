// Decimal numbers written by hand: the object code and the listing are all short lines of
// numbers, and putting them together here costs far less than a printf call per line. (The
// assembler stands alone, so it keeps this small writer of its own rather than share the other
// programs' formatter.)
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>

namespace kivasm {

struct RecordForm;

// The longest 32-bit signed number in decimal: a sign and ten digits.
constexpr int NUMBER_TEXT = std::numeric_limits<int32_t>::digits10 + 2;

// Writes v in decimal at o, as %d does, right-aligned with blanks to width; returns the end.
char* putDecimal(char* o, int32_t v, int width = 0);

// Writes one line of the object code: head, then each value after a blank, then a line feed.
void writeLine(std::FILE* out, const char* head, std::initializer_list<int32_t> values);

// Writes the record of the form, its operand fields taken from operands.
void writeRecord(std::FILE* out, const RecordForm& form, const int32_t* operands);

}  // namespace kivasm
