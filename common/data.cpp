#include "common/data.h"

#include <array>

namespace pelk {

namespace {

constexpr std::array<const char*, 29> kOpNames = {
    nullptr, "if",  "while", "do",  nullptr, "new", "+",   "-",   nullptr, nullptr,
    "=",     "<",   ">",     "call", "get",  "put", "lit", "ldx", "stx",   "fun",
    "sys",   nullptr, nullptr, nullptr, nullptr, "ld", "st", "ldy", "sty",
};

}  // namespace

const char* opName(int op) {
  if (op < 0 || op >= static_cast<int>(kOpNames.size())) return nullptr;
  return kOpNames[static_cast<std::size_t>(op)];
}

}  // namespace pelk
