// Pass 1: data names, the start address, labels, and one record per instruction.
#include <algorithm>
#include <array>
#include <cstring>

#include "assembler/assembler.h"

namespace kivasm {

namespace {

// Whether an operand's first byte says it may be a number: a sign, a digit, or an empty operand.
constexpr std::array<bool, 256> NUMBER_STARTS = [] {
  std::array<bool, 256> starts{};
  for (int c = '0'; c <= '9'; c++) starts[c] = true;
  starts['-'] = starts['+'] = starts['\0'] = true;
  return starts;
}();

// The sequence of each row's operand forms, which picks the code that reads them.
constexpr std::array<FormSequence, INSTRUCTION_COUNT> FORM_SEQUENCES = [] {
  std::array<FormSequence, INSTRUCTION_COUNT> sequences{};
  for (int n = 0; n < INSTRUCTION_COUNT; n++) sequences[n] = INSTRUCTIONS[n].sequence();
  return sequences;
}();

Assembler::Token afterFirst(Assembler::Token t) { return {t.text + 1, t.length - 1}; }

}  // namespace

// The bytes of a name of at most SHORT_NAME_BYTES as one number (a name holds no NUL, so no two
// names give the same one), or 0 for a longer name. The name's text is readable for
// SHORT_NAME_BYTES bytes, as a token in the reader's line is: one load takes them, and the bytes
// past the name are cleared.
inline uint32_t Assembler::packedName(Token name) {
  if (name.length > SHORT_NAME_BYTES) return 0;
  const int unused = 8 * (SHORT_NAME_BYTES - name.length);  // the bits of the bytes past the name
  return static_cast<uint32_t>(pelk::word::at<uint32_t>(name.text) &
                               (uint64_t{UINT32_MAX} >> unused));
}

// The entry of a short predefined name, or 0 for any other name (the empty one included: no
// home holds the number 0).
inline int Assembler::shortNameEntry(Token name) const {
  const uint32_t packed = packedName(name);
  const ShortName& cached = shortNames_[shortNameHome(packed, SHORT_NAME_MULTIPLIER)];
  return cached.name == packed ? cached.entry : 0;
}

// The entry of the name in mnemonic position: a short predefined name's from its home, any other
// from the symbol table.
inline int Assembler::mnemonicEntry(Token mnemonic) const {
  if (const int entry = shortNameEntry(mnemonic); entry != 0) return entry;
  return symbols_.find(mnemonic.text, static_cast<std::size_t>(mnemonic.length));
}

void Assembler::readProgram() {
  takeToken(Due::DataCommand);
  for (Token t = takeToken(Due::DataNameOrStart); !isCommand(t.text);
       t = takeToken(Due::DataNameOrStart)) {
    checkName(t);
    std::memcpy(dataName_.data(), t.text, static_cast<std::size_t>(t.length) + 1);
    dataNamePlace_ = reader_.place();
    reader_.keepLine(true);  // a value on a later line: messages can still show the name's line
    const int32_t value = parseNumber(takeToken(Due::DataValue));
    reader_.keepLine(false);
    symbols_.store(dataName_.data(), static_cast<std::size_t>(t.length), value);
  }
  location_ = start_ = parseNumber(takeToken(Due::StartAddress));
  takeToken(Due::CodeCommand);
  for (Token t = takeToken(Due::Statement); !isCommand(t.text); t = takeToken(Due::Statement)) {
    if (t.text[0] == ':') {
      const Token name = afterFirst(t);
      checkName(name);
      // A lone ":" names nothing that an operand could use: it is read and listed, no more.
      if (name.length > 0)
        symbols_.define(name.text, static_cast<std::size_t>(name.length), location_);
      continue;
    }
    readInstruction(t);
    if (location_ == INT32_MAX) addressOutOfRange();
    location_++;
  }
}

// A mnemonic is any name whose value is an operation number; its operands are read as its row
// says.
inline void Assembler::readInstruction(Token mnemonic) {
  const TokenPlace at = reader_.place();
  if (at.line == instructionEnd_ && at.line != lineWarnedOfInstructions_) {
    lineWarnedOfInstructions_ = at.line;  // once a line: the first of its further instructions
    warnOfInstructionAfter(mnemonic, at);
  }
  checkName(mnemonic);
  const int entry = mnemonicEntry(mnemonic);
  const int32_t number = entry < 0 ? -1 : symbols_.value(entry);
  if (number < 0 || number >= INSTRUCTION_COUNT) notAMnemonic(mnemonic, entry, number);
  if (instructions_ == MAX_INSTRUCTIONS) tooManyInstructions();

  instruction_ = number;
  mnemonicEntry_ = entry;
  mnemonicPlace_ = at;
  runOnWarned_ = false;
  reader_.keepLine(true);  // operands on later lines: messages can still show the mnemonic's
  InstructionRecord& record = records_[instructions_];  // counted once it is whole
  record = {};
  const int firstUsesBefore = firstUseCount_;
  record.operation = static_cast<uint8_t>(number);
  record.mode = AddressingMode::Plain;
  const OperandShape& shape = INSTRUCTIONS[number].shape;
  switch (FORM_SEQUENCES[number]) {
    case FormSequence::Plain:
      readPlain(record, shape, 0);
      break;
    case FormSequence::PlainPlain:
      readPlain(record, shape, 0);
      readPlain(record, shape, 1);
      break;
    case FormSequence::PlainMemory:
      readPlain(record, shape, 0);
      readMemory(record, shape, 1);
      break;
    case FormSequence::MemoryPlain:
      readMemory(record, shape, 0);
      readPlain(record, shape, 1);
      break;
    case FormSequence::PlainPlainRegisterOrImmediate:
      readPlain(record, shape, 0);
      readPlain(record, shape, 1);
      readRegisterOrImmediate(record, shape, 2);
      break;
    case FormSequence::Other:  // no row has it
      break;
  }
  reader_.keepLine(false);
  const int64_t line = reader_.lineNumber();
  for (int u = firstUsesBefore; u < firstUseCount_; u++) firstUses_[u].recordLine = line;
  instructions_++;
  instructionEnd_ = line;
  if (trace_)
    trace_->recordLines.push_back(
        {static_cast<int>(mnemonicPlace_.line - 1), static_cast<int>(line - 1)});
}

// Each reader takes the operand at place in the shape: the one due, which messages name.
inline void Assembler::readPlain(InstructionRecord& record, const OperandShape& shape, int place) {
  dueRead_ = place;
  record.setOperand(shape.reads[place].operand, operandOf(takeOperandToken()));
}

// A memory operand: "#" immediate, "@" displacement then base register, "+" first index register
// then second, or else an absolute address. The register of the two-token forms goes into the
// operand after it.
inline void Assembler::readMemory(InstructionRecord& record, const OperandShape& shape,
                                  int place) {
  dueRead_ = place;
  const int operand = shape.reads[place].operand;
  const Token t = takeOperandToken();
  switch (t.text[0]) {
    case '#':
      record.mode = AddressingMode::Immediate;
      record.setOperand(operand, operandOf(afterFirst(t)));
      // The one mode that a row leaves without a record (see instructions.cpp).
      if (!INSTRUCTIONS[instruction_].record(record.mode).exists()) immediateStore(t);
      break;
    case '@':
      record.mode = AddressingMode::Displacement;
      record.setOperand(operand, operandOf(afterFirst(t)));
      record.setOperand(operand + 1, operandOf(takeOperandToken(Part::BaseRegister)));
      break;
    case '+':
      record.mode = AddressingMode::Index;
      record.setOperand(operand, operandOf(afterFirst(t)));
      record.setOperand(operand + 1, operandOf(takeOperandToken(Part::SecondRegister)));
      break;
    default:
      record.mode = AddressingMode::Absolute;
      record.setOperand(operand, operandOf(t));
      break;
  }
}

inline void Assembler::readRegisterOrImmediate(InstructionRecord& record,
                                               const OperandShape& shape, int place) {
  dueRead_ = place;
  const Token t = takeOperandToken();
  // Both modes are frequent: the "#" is skipped, or not, with no branch on it.
  const int immediate = t.text[0] == '#' ? 1 : 0;
  static_assert(static_cast<int>(AddressingMode::RegisterImmediate) ==
                static_cast<int>(AddressingMode::Registers) + 1);
  record.mode =
      static_cast<AddressingMode>(static_cast<int>(AddressingMode::Registers) + immediate);
  record.setOperand(shape.reads[place].operand,
                    operandOf({t.text + immediate, t.length - immediate}));
}

// A register name is the most frequent operand, and a short predefined name like it is found at
// its home; its entry never changes. Of the others, the first byte tells most names apart from
// numbers. Any other name is stored first when absent.
inline Operand Assembler::operandOf(Token text) {
  if (const int entry = shortNameEntry(text); entry != 0) return {OperandKind::Symbol, entry};
  if (NUMBER_STARTS[static_cast<unsigned char>(text.text[0])]) {
    int end = 0;
    const int64_t n = leadingNumber(text.text, end);
    if (end == text.length) return {OperandKind::Number, inRange(n, text)};
  }
  checkName(text);
  return {OperandKind::Symbol, entryOfOther(text)};
}

int Assembler::entryOfOther(Token name) {
  bool stored = false;
  const int entry = symbols_.install(name.text, static_cast<std::size_t>(name.length), stored);
  if (stored) noteFirstUse(entry, name);
  return entry;
}

// Where a name that is not defined yet was used first, with a copy of its line (one copy a line),
// for the message should it stay undefined.
void Assembler::noteFirstUse(int entry, Token name) {
  const TokenPlace at = reader_.placeOf(name.text, name.length);
  FirstUse& use = firstUses_[firstUseCount_++];  // each store is one of MAX_SYMBOL_STORES
  use = {at.line, 0, entry, -1, static_cast<uint16_t>(at.column), static_cast<uint16_t>(at.length),
         0};
  if (at.line != lastKeptUseLine_) {
    std::string_view line;
    if (reader_.textOf(at.line, line) &&
        line.size() <= static_cast<std::size_t>(FIRST_USE_LINES_SPACE - firstUseLinesEnd_)) {
      std::memcpy(&firstUseLines_[firstUseLinesEnd_], line.data(), line.size());
      lastKeptUseLine_ = at.line;
      lastKeptUseStart_ = firstUseLinesEnd_;
      lastKeptUseLength_ = static_cast<int>(line.size());
      firstUseLinesEnd_ += lastKeptUseLength_;
    }
  }
  if (at.line == lastKeptUseLine_) {
    use.textStart = lastKeptUseStart_;
    use.textLength = static_cast<uint16_t>(lastKeptUseLength_);
  }
}

// The number that the sign and digits at the start of text write (0 when there are none), and in
// end where they end. One pass over the bytes tells both whether the token is a number and its
// value. Past the 32-bit range the value is held at one beyond it (by then the digits only count
// to tell where they end), so that it cannot overflow however many digits follow.
int64_t Assembler::leadingNumber(const char* text, int& end) {
  constexpr int64_t BEYOND = int64_t{INT32_MAX} + 2;
  const bool negative = text[0] == '-';
  int i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  int64_t n = 0;
  for (unsigned d; (d = static_cast<unsigned char>(text[i]) - unsigned{'0'}) <= 9; i++)
    n = std::min(n * 10 + d, BEYOND);
  end = i;
  return negative ? -n : n;
}

int32_t Assembler::inRange(int64_t n, Token text) {
  if (n < INT32_MIN || n > INT32_MAX) numberOutOfRange(text);
  return static_cast<int32_t>(n);
}

// A data value or the start address: the sign and digits that begin the token; what follows them
// is not read.
int32_t Assembler::parseNumber(Token text) {
  int end = 0;
  return inRange(leadingNumber(text.text, end), text);
}

void Assembler::checkName(Token name) {
  if (name.length > NAME_LENGTH) nameTooLong(name);
}

// The end of the input is an error wherever pass 1 takes a token.
inline Assembler::Token Assembler::takeToken(Due due) {
  const char* t = reader_.next();
  if (!t) endOfInput(due);
  return {t, reader_.tokenLength()};
}

// An operand token; the first one that stands on a later line than its mnemonic is warned of.
inline Assembler::Token Assembler::takeOperandToken(Part part) {
  duePart_ = part;
  const Token t = takeToken(Due::Operand);
  if (reader_.lineNumber() != mnemonicPlace_.line && !runOnWarned_) {
    runOnWarned_ = true;
    warnOfRunOn(t);
  }
  return t;
}

}  // namespace kivasm
