// Facts of the programs that tests derive their expectations from, beyond the plain constants of
// the programs' headers: what changes when an instruction or a keyword is added.
#pragma once

#include <string>

#include "assembler/instructions.h"
#include "common/data.h"

namespace pelktest {

// Every mnemonic as kivasm's fix for a name that is none lists them: the first name of each row
// in row order, then each second name after "and".
inline std::string mnemonicList() {
  std::string list;
  for (const kivasm::Instruction& row : kivasm::INSTRUCTIONS)
    list += (list.empty() ? "" : ", ") + std::string(row.mnemonic);
  for (const kivasm::Instruction& row : kivasm::INSTRUCTIONS)
    if (row.secondMnemonic) list += " and " + std::string(row.secondMnemonic);
  return list;
}

// The symbol index pelkc gives the program's name `n` (0 for the first it meets): the keywords
// hold the indices before it.
inline int programSymbol(int n) { return pelk::KEYWORD_COUNT + n; }

// `text` with each "K+n" that follows "call." replaced by programSymbol(n): an expected list of
// pelkc's that calls functions before they are resolved, written without the keyword count.
inline std::string withSymbols(std::string text) {
  const std::string mark = "call.K+";
  for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
    std::size_t end = at + mark.size();
    int n = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') n = n * 10 + (text[end++] - '0');
    text.replace(at, end - at, "call." + std::to_string(programSymbol(n)));
  }
  return text;
}

}  // namespace pelktest
