// pelk-facts: the limits and counts that the tests, the benchmark and the fuzz dictionaries need,
// read from the programs' own headers, one "NAME=VALUE" line each (a shell can source them; a text
// is quoted). A test that needs a limit takes it from here, so that changing a limit, an
// instruction or a keyword in the code changes only the tests that check the predefined names and
// the keyword numbering.
#include <cstdio>

#include "assembler/assembler.h"
#include "assembler/hash.h"
#include "assembler/instructions.h"
#include "assembler/reader.h"
#include "codegen/emit.h"
#include "common/contract.h"
#include "common/data.h"
#include "common/objfile.h"
#include "compile/heap.h"
#include "compile/messages.h"
#include "compile/reader.h"
#include "compile/symtab.h"
#include "tests/support/facts.h"

namespace {

struct Fact {
  const char* name;
  long value;
  const char* meaning;
};

constexpr Fact FACTS[] = {
    {"PELKC_MAX_SOURCE", pelkc::MAX_SOURCE, "characters of source pelkc reads"},
    {"PELKC_NAME_LENGTH", pelk::SOURCE_NAME_LENGTH, "characters of a token"},
    {"PELKC_KEYWORDS", pelk::KEYWORD_COUNT, "keywords, symbol indices 0 to KEYWORDS - 1"},
    {"PELKC_SYMBOLS", pelkc::SymbolTable::CAPACITY, "entries of pelkc's symbol table"},
    {"PELKC_PROGRAM_NAMES", pelkc::SymbolTable::CAPACITY - pelk::KEYWORD_COUNT,
     "names of a program's own"},
    {"PELKC_HEAP_CELLS", pelk::HEAP_CELLS, "cells of pelkc's heap"},
    {"PELKC_MAX_PAIRS", pelkc::Heap::MAX_PAIRS, "pairs of pelkc's cell heap"},
    {"PELKC_WARNINGS_SHOWN", pelkc::MAX_WARNINGS_SHOWN, "warnings shown in one run"},
    {"OBJECT_MAX_SYMBOLS", pelk::OBJECT_MAX_SYMBOLS, "symbol records of an object file"},
    {"OBJECT_NAME_LENGTH", pelk::OBJECT_NAME_LENGTH, "characters of a name in an object file"},
    {"MAX_CELLS", pelk::MAX_CELLS, "cells of pelkgen's array"},
    {"PELKGEN_MAX_FRAME_VARIABLES", pelkgen::MAX_FRAME_VARIABLES,
     "parameters and locals of a function"},
    {"PELKGEN_HIGHEST_TEMPORARY", pelkgen::HIGHEST_TEMPORARY, "the last register handed out"},
    {"KIVASM_MAX_INSTRUCTIONS", kivasm::MAX_INSTRUCTIONS, "instructions of a program"},
    {"KIVASM_SYMBOL_STORES", kivasm::MAX_SYMBOL_STORES, "stores into the symbol table"},
    {"KIVASM_PREDEFINED_SYMBOLS", kivasm::PREDEFINED_SYMBOLS, "of them, the predefined names"},
    {"KIVASM_PROGRAM_NAMES", kivasm::MAX_SYMBOL_STORES - kivasm::PREDEFINED_SYMBOLS,
     "names of a program's own"},
    {"KIVASM_NAME_LENGTH", kivasm::NAME_LENGTH, "characters of a name"},
    {"KIVASM_LINE_PIECE", pelk::ASSEMBLER_LINE_BUFFER - 1, "bytes of a line read at a time"},
    {"KIVASM_INPUT_BLOCK", kivasm::INPUT_BLOCK, "bytes of the input read ahead at a time"},
    {"KIVASM_OPERATIONS", kivasm::INSTRUCTION_COUNT, "operation numbers 0 to OPERATIONS - 1"},
    {"COMMENT_WIDTH", pelk::COMMENT_WIDTH, "characters of a comment line pelkgen writes"},
};

}  // namespace

int main() {
  for (const Fact& f : FACTS) std::printf("%s=%ld  # %s\n", f.name, f.value, f.meaning);
  std::printf("PELKC_KEYWORD_NAMES='");
  const char* before = "";
  for (const pelk::Keyword& k : pelk::KEYWORDS) {
    std::printf("%s%s", before, k.name);
    before = " ";
  }
  std::printf("'  # the keywords, by their symbol indices\n");
  std::printf("KIVASM_MNEMONICS='%s'  # as the fix for a name that is no mnemonic lists them\n",
              pelktest::mnemonicList().c_str());
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
