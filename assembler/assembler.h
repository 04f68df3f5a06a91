// kivasm: reads Kiv assembly text, lists every line read in the listing file, and prints the
// object code: a start record, one record per instruction, an end record.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "assembler/error.h"
#include "assembler/hash.h"
#include "assembler/instructions.h"
#include "assembler/reader.h"
#include "common/contract.h"
#include "common/outfile.h"

namespace kivasm {

// How messages on standard error name the program.
constexpr const char* PROGRAM_NAME = "kivasm";

// Most instructions a program may hold.
constexpr int MAX_INSTRUCTIONS = 5000;

enum class OperandKind : uint8_t {
  None,    // the instruction has no such operand; it counts as 0
  Number,  // the value is the number
  Symbol,  // the value is a slot in the symbol table, read when the code is written
};

struct Operand {
  OperandKind kind = OperandKind::None;
  int32_t value = 0;
};

// One instruction as pass 1 reads it.
struct InstructionRecord {
  uint8_t operation;  // the operation number: its row in INSTRUCTIONS
  AddressingMode mode;
  std::array<Operand, RECORD_OPERANDS> operands;
  int32_t line;  // the line holding the last operand
};
static_assert(INSTRUCTION_COUNT <= UINT8_MAX + 1);

class Assembler {
 public:
  // A token as pass 1 takes it.
  struct Token {
    const char* text;  // valid until the next line is read
    int length;
  };

  // Takes the streams, names and options of the run.
  explicit Assembler(const pelk::Run& r);
  Assembler(const Assembler&) = delete;
  Assembler& operator=(const Assembler&) = delete;

  // The whole run; returns the exit status.
  int assemble();

 private:
  // pass1.cpp: the data section, the start address, labels and instruction records.
  void readProgram();
  void readInstruction(Token mnemonic);
  void warnOfInstructionAfter(Token mnemonic, int32_t line) const;
  void warnOfOperandLines(int32_t lastLine) const;
  Operand readPlain();
  void readMemory(InstructionRecord& record, int operand);
  void readRegisterOrImmediate(InstructionRecord& record, int operand);
  Operand operandOf(Token text);
  int slotOf(Token name);
  int32_t parseNumber(const char* text);
  void checkName(int length);
  Token takeToken();
  Token takeOperandToken();

  // pass2.cpp: the object code.
  void checkUndefined() const;
  void writeObjectCode();
  void writeInstruction(const InstructionRecord& record);
  int32_t valueOf(const Operand& operand) const;

  void findRegisters();
  void openListing();
  void commitListing();
  void commitListingAfterError();
  void report(const Error& e) const;
  [[noreturn]] void error(const char* message) const;
  bool wroteStandardOutput() const;
  [[gnu::format(printf, 3, 4)]] void warn(int32_t line, const char* format, ...) const;

  std::FILE* out_;
  std::FILE* err_;
  const char* inputName_;
  const char* outputName_;  // nullptr: the object code goes to out_
  const char* listingName_;
  std::FILE* listingStream_;  // the listing goes here instead of a file, when set
  bool listingOpen_ = false;
  bool warnings_;

  pelk::OutputFile listingFile_;
  pelk::OutputFile objectFile_;
  TextOutput listing_;
  TextOutput code_;  // the object code, to out_ or objectFile_
  int32_t location_ = 0;  // the address of the next instruction
  int32_t start_ = 0;
  Reader reader_;
  SymbolTable symbols_;
  std::array<int, REGISTERS> registerSlots_{};  // the slots of "R0" to "R31"
  std::array<InstructionRecord, MAX_INSTRUCTIONS> records_;  // 0 to instructions_ - 1 are read
  int instructions_ = 0;
  std::array<char, NAME_FIELD> dataName_{};  // a data name while its value is read

  // For the warnings: the mnemonic of the instruction read last (or being read), as its slot in
  // the symbol table, and its line; the line of its last operand, and where its operand tokens
  // stood.
  int mnemonicSlot_ = 0;
  int32_t mnemonicLine_ = 0;
  int32_t instructionEnd_ = 0;
  int operandTokens_ = 0;
  int operandTokensOnLine_ = 0;  // on the mnemonic's line
  int32_t firstOtherLine_ = 0;   // of the first operand token on another line, or 0
  int32_t lineWarnedOfInstructions_ = 0;
};

// What each input line became, recorded only when a run is asked for it.
struct Trace {
  // For each input line (counting from 0): the address the listing shows for it.
  std::vector<int> lineAddresses;
  // For each instruction record (counting from 0; it is object-code line k + 1): the input lines
  // (counting from 0) of its mnemonic and of its last operand.
  struct Lines {
    int first, last;
  };
  std::vector<Lines> recordLines;
};

// Assembles r.in: the object code on r.out (or into r.outputName), the listing into
// r.listingName, messages on r.out, warnings on r.err. Returns the exit status.
int run(const pelk::Run& r);
int run(const pelk::Run& r, Trace* trace);

}  // namespace kivasm
