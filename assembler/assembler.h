// kivasm: reads Kiv assembly text, lists every line read in the listing file, and prints the
// object code: a start record, one record per instruction, an end record.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <vector>

#include "assembler/error.h"
#include "assembler/hash.h"
#include "assembler/instructions.h"
#include "assembler/reader.h"
#include "common/contract.h"
#include "common/out.h"
#include "common/outfile.h"
#include "common/words.h"

namespace kivasm {

// How messages on standard error name the program.
constexpr const char* PROGRAM_NAME = "kivasm";

// Most instructions a program may hold.
constexpr int MAX_INSTRUCTIONS = 5000;

enum class OperandKind : uint8_t {
  Number,  // the value is the number
  Symbol,  // the value is an entry in the symbol table, read when the code is written
};

struct Operand {
  OperandKind kind;
  int32_t value;
};

// One instruction as pass 1 reads it, in 16 bytes: a record holds only what the object code
// needs. An operand that the instruction does not have is the number 0. (No member
// initializers: the array of records is not written before pass 1 fills it, so a short program
// touches only the memory it uses. A record{} has no operands.)
struct InstructionRecord {
  std::array<int32_t, RECORD_OPERANDS> values;
  uint8_t symbols;    // bit k: operand k is a symbol
  uint8_t operation;  // the operation number: its row in INSTRUCTIONS
  AddressingMode mode;

  bool isSymbol(int k) const { return (symbols >> k & 1) != 0; }
  void setOperand(int k, Operand o) {  // once for each operand of a record{}
    values[k] = o.value;
    symbols |= static_cast<uint8_t>((o.kind == OperandKind::Symbol ? 1u : 0u) << k);
  }
};
static_assert(INSTRUCTION_COUNT <= UINT8_MAX + 1 && RECORD_OPERANDS <= 8);
static_assert(std::is_trivially_default_constructible_v<InstructionRecord> &&
              sizeof(InstructionRecord) == 16);

// What each input line became, recorded only when a run is asked for it. A run fills it from
// empty; after an error it holds what was read up to the error. Lines count as the listing counts
// them: each piece of a line longer than LINE_BUFFER - 1 bytes is a line.
struct Trace {
  // For each input line (counting from 0): the address the listing shows for it.
  std::vector<int> lineAddresses;
  // For each instruction record (counting from 0; it is object-code line k + 1): the input lines
  // (counting from 0) of its mnemonic and of its last operand.
  struct Lines {
    int first, last;
    bool operator==(const Lines&) const = default;
  };
  std::vector<Lines> recordLines;
};

// A message names at most two tokens, each shorter than a line buffer, or a path, besides its own
// words.
constexpr int MESSAGE_SPACE = std::max(2 * LINE_BUFFER, pelk::PATH_LENGTH) + 256;
// Copies of the lines where names are first used, so that a name found undefined at the end can
// be shown in its line. Lines beyond this space are named by their number alone.
constexpr int FIRST_USE_LINES_SPACE = 128 * 1024;

// The predefined names of at most SHORT_NAME_BYTES bytes (the mnemonics, the registers and most
// conditions and traps: the most frequent names of a program) have their entries kept under their
// names' bytes as one number: the bytes as pelk::word loads them (the first byte lowest), those
// past the name cleared.
constexpr int SHORT_NAME_BYTES = 4;
constexpr int SHORT_NAME_CACHE_BITS = 8;
constexpr int SHORT_NAME_CACHE = 1 << SHORT_NAME_CACHE_BITS;

// The bytes of a text as one number, as the assembler packs a token; 0 for a longer text.
constexpr uint32_t packedText(const char* text) {
  int length = 0;
  while (text[length] != '\0') length++;
  if (length > SHORT_NAME_BYTES) return 0;
  uint32_t packed = 0;
  for (int i = 0; i < length; i++)
    packed |= uint32_t{static_cast<unsigned char>(text[i])} << 8 * i;
  return packed;
}

// A name's home among the short names: the top bits of its number times the multiplier.
constexpr int shortNameHome(uint32_t name, uint32_t multiplier) {
  return static_cast<int>((name * multiplier) >> (32 - SHORT_NAME_CACHE_BITS));
}

// A multiplier that gives every short predefined name a home of its own, found when the program
// is compiled: a lookup compares one entry, and a name that is none of them ends there too. 0:
// none found.
constexpr uint32_t SHORT_NAME_MULTIPLIER = [] {
  for (uint32_t multiplier = 2654435761u; multiplier < 2654435761u + 2 * 4096; multiplier += 2) {
    std::array<bool, SHORT_NAME_CACHE> taken{};
    bool clash = false;
    visitPredefinedNames([&](const char* text, int32_t) {
      const uint32_t name = packedText(text);
      if (name == 0) return;
      const int home = shortNameHome(name, multiplier);
      clash = clash || taken[home];
      taken[home] = true;
    });
    if (!clash) return multiplier;
  }
  return 0u;
}();
static_assert(SHORT_NAME_MULTIPLIER != 0);

class Assembler {
 public:
  // A token as pass 1 takes it.
  struct Token {
    const char* text;  // valid as long as Reader::next's tokens are
    int length;
  };

  // Takes the streams, names and options of the run, and the trace to fill (nullptr: none).
  explicit Assembler(const pelk::Run& r, Trace* trace = nullptr);
  Assembler(const Assembler&) = delete;
  Assembler& operator=(const Assembler&) = delete;

  // The whole run; returns the exit status.
  int assemble();

 private:
  // What pass 1 takes a token for; when the input ends there, the message names it.
  enum class Due : uint8_t {
    DataCommand,
    DataNameOrStart,
    DataValue,
    StartAddress,
    CodeCommand,
    Statement,
    Operand,  // the operand dueRead_ of the instruction being read, or its register part
  };
  // The part of a memory operand due: the operand itself, or the register after its first token.
  enum class Part : uint8_t { Whole, BaseRegister, SecondRegister };

  // pass1.cpp: the data section, the start address, labels and instruction records.
  void readProgram();
  // Inside the statement loop: a call per instruction, saving and restoring the registers it
  // uses, costs more than the loop's own work.
  [[gnu::always_inline]] void readInstruction(Token mnemonic);
  static uint32_t packedName(Token name);
  int shortNameEntry(Token name) const;
  int mnemonicEntry(Token mnemonic) const;
  void readPlain(InstructionRecord& record, const OperandShape& shape, int place);
  void readMemory(InstructionRecord& record, const OperandShape& shape, int place);
  void readRegisterOrImmediate(InstructionRecord& record, const OperandShape& shape, int place);
  Operand operandOf(Token text);
  [[gnu::noinline]] int entryOfOther(Token name);  // out of line: operandOf stays short
  void noteFirstUse(int entry, Token name);
  static int64_t leadingNumber(const char* text, int& end);
  int32_t inRange(int64_t n, Token text);
  int32_t parseNumber(Token text);
  void checkName(Token name);
  Token takeToken(Due due);
  Token takeOperandToken(Part part = Part::Whole);

  // pass2.cpp: the object code.
  void checkUndefined();
  void writeObjectCode();
  void writeRecords();
  char* writeInstruction(char* o, const InstructionRecord& record) const;

  // messages.cpp: the warnings, and the errors that stop a run, with their texts. They are cold:
  // the paths that call them stay short.
  [[gnu::cold]] void warnOfInstructionAfter(Token mnemonic, TokenPlace at);
  [[gnu::cold]] void warnOfRunOn(Token operand);
  [[gnu::cold]] [[noreturn]] void endOfInput(Due due);
  [[gnu::cold]] [[noreturn]] void notAMnemonic(Token mnemonic, int entry, int32_t value);
  [[gnu::cold]] [[noreturn]] void tooManyInstructions();
  [[gnu::cold]] [[noreturn]] void immediateStore(Token operand);
  [[gnu::cold]] [[noreturn]] void nameTooLong(Token name);
  [[gnu::cold]] [[noreturn]] void numberOutOfRange(Token number);
  [[gnu::cold]] [[noreturn]] void addressOutOfRange();
  [[gnu::cold]] [[noreturn]] void undefinedSymbol(int entry);
  [[gnu::cold]] Error tableFull(const SymbolTable::Full& full);
  [[gnu::cold]] Error fileError(const char* what, const char* file, const char* reason);
  [[gnu::cold]] Error outOfMemory();
  Error lineError(const char* message) const;
  [[noreturn]] void stop(const char* message, TokenPlace at);
  std::string_view dueOperand(bool withRole) const;
  std::string_view shapeFix();
  int writtenMnemonic() const;
  void suggestMnemonic(const char* name);
  const char* nearestDefinedName(const char* name) const;
  pelk::Diagnostic messageAt(pelk::Severity severity, TokenPlace at);  // text_ and fix_
  pelk::Diagnostic messageAt(pelk::Severity severity, TokenPlace at, std::string_view text,
                             std::string_view fix);
  void locate(pelk::Diagnostic& d, TokenPlace at, std::string_view line, bool lineKnown) const;
  void addNote(TokenPlace at, std::string_view line, bool lineKnown, std::string_view text);
  [[gnu::format(printf, 2, 3)]] void setText(const char* format, ...);
  // The pieces one after another; returns the text.
  std::string_view setText(std::initializer_list<std::string_view> pieces);
  [[gnu::format(printf, 2, 3)]] void setFix(const char* format, ...);

  // assembler.cpp: the files and streams of the run.
  void enterPredefinedNames();
  void openListing();
  void commitListing();
  void commitListingAfterError();
  void report(const Error& e);
  bool wroteStandardOutput();

  std::FILE* out_;
  const char* inputName_;
  const char* outputName_;  // nullptr: the object code goes to out_
  const char* listingName_;
  std::FILE* listingStream_;  // the listing goes here instead of a file, when set
  bool listingOpen_ = false;
  pelk::Reporter reporter_;
  Trace* trace_;

  pelk::Out listing_;
  pelk::Out code_;  // the object code, to out_ or objectFile_
  bool codeToStandardOutput_ = false;
  int32_t location_ = 0;  // the address of the next instruction
  int32_t start_ = 0;
  // The entries of each row's first and second mnemonic (0: none).
  std::array<std::array<int, 2>, INSTRUCTION_COUNT> mnemonicEntries_{};
  int instructions_ = 0;
  std::array<char, NAME_FIELD> dataName_{};  // a data name while its value is read
  TokenPlace dataNamePlace_;

  // The instruction read last (or being read): its operation number, its mnemonic as an entry in
  // the symbol table and where it stands, the operand due, and whether its operands were warned
  // of running on. The line of its last operand, and the last line warned of holding a further
  // instruction.
  int32_t instruction_ = 0;
  int mnemonicEntry_ = 0;
  TokenPlace mnemonicPlace_;
  int dueRead_ = 0;
  Part duePart_ = Part::Whole;
  bool runOnWarned_ = false;
  int64_t instructionEnd_ = 0;
  int64_t lineWarnedOfInstructions_ = 0;
  // How far the first uses and the copies of their lines fill their arrays below.
  int firstUseCount_ = 0;
  int firstUseLinesEnd_ = 0;
  int64_t lastKeptUseLine_ = 0;
  int lastKeptUseStart_ = 0, lastKeptUseLength_ = 0;
  pelk::Diagnostic note_;
  bool hasNote_ = false;

  // The entries of the short predefined names, each at its name's home (see
  // SHORT_NAME_MULTIPLIER), found without the symbol table's lookup: their entries never move (a
  // data name of the same name is a later entry, which no lookup finds). Cleared when the run
  // begins, so among the small fields.
  struct ShortName {
    uint32_t name;  // 0: none
    int entry;      // 0: none
  };
  std::array<ShortName, SHORT_NAME_CACHE> shortNames_{};

  // The large parts last, those every run uses first, each touched only as far as it is used:
  // what a run always touches shares as few pages as it can, and what only some runs need (the
  // object file, the copies of the lines of first uses, the texts of messages) lies after it.
  Reader reader_;
  SymbolTable symbols_;
  std::array<InstructionRecord, MAX_INSTRUCTIONS> records_;  // 0 to instructions_ - 1 are read
  pelk::OutputFile listingFile_;
  pelk::OutputFile objectFile_;

  // Where each name that was stored as undefined was used first, in the order they were stored,
  // and the text of those lines; and the line of the last operand of the instruction that used
  // it. The first record that holds an undefined name is the one that used it first. (Plain
  // fields: the array is not written before it is used.)
  struct FirstUse {
    int64_t line;
    int64_t recordLine;
    int entry;
    int textStart;  // in firstUseLines_, or -1: the line was not kept
    uint16_t column, length, textLength;
  };
  static_assert(LINE_BUFFER <= UINT16_MAX);
  std::array<FirstUse, MAX_SYMBOL_STORES> firstUses_;
  std::array<char, FIRST_USE_LINES_SPACE> firstUseLines_;

  // The texts of the message being put together, valid until the next one is.
  std::array<char, MESSAGE_SPACE> text_, fix_, noteText_;
  // The fix that names what a mnemonic written as another name takes: that name and the longest
  // shape, with room to spare.
  std::array<char, NAME_FIELD + 256> otherShapeFix_;
};

// Assembles r.in: the object code on r.out (or into r.outputName), the listing into
// r.listingName (or r.listingStream). An error is printed on r.out in the assembler's own form;
// every message, the errors too, goes through one Reporter to r.err. Returns the exit status.
int run(const pelk::Run& r);
int run(const pelk::Run& r, Trace* trace);

}  // namespace kivasm
