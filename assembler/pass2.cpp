// Pass 2: the object code, from the stored records and the final symbol values.
#include <cstring>

#include "assembler/assembler.h"

namespace kivasm {

namespace {

// An operand's value: a number as it is, a symbol's from its entry. Both are taken and one kept
// (entry 0 stands in for a number: it has the value 0), which needs no branch that the mix of
// numbers and symbols in a program would mispredict.
int32_t valueOf(const InstructionRecord& record, int operand, const SymbolTable& symbols) {
  const int32_t v = record.values[operand];
  const bool symbol = record.isSymbol(operand);
  const int32_t resolved = symbols.value(symbol ? v : 0);
  return symbol ? resolved : v;
}

// The longest record: a letter, then the opcode and the record's values, each after a blank,
// then the line feed. Records are put together by hand, which costs far less than a printf call
// for each.
constexpr int RECORD_TEXT = 1 + (1 + pelk::DECIMAL_LENGTH) * (1 + RECORD_FIELDS) + 1;

// A record form as text: what comes before its operands (the letter and the opcode), the
// operands it writes, and what comes after them (its fixed values and the line feed). Each text
// goes out in one copy of its whole array, which needs no loop.
constexpr int HEAD_TEXT = 8, TAIL_TEXT = 16;
struct RecordText {
  std::array<char, HEAD_TEXT> head;
  std::array<char, TAIL_TEXT> tail;
  uint8_t headLength, tailLength;
  uint8_t operandCount;
  std::array<uint8_t, RECORD_FIELDS> operands;
};

// Appends a blank and the value (0 to 99) in decimal to text at length.
template <std::size_t N>
constexpr void appendField(std::array<char, N>& text, uint8_t& length, int32_t value) {
  text[length++] = ' ';
  length = static_cast<uint8_t>(pelk::writeDecimal(text.data() + length, value) - text.data());
}

constexpr RecordText textOf(const RecordForm& form) {
  RecordText t{};
  t.head[t.headLength++] = form.letter;
  appendField(t.head, t.headLength, form.opcode);
  int i = 0;
  for (; i < form.fieldCount && form.fields[i].isOperand; i++)
    t.operands[t.operandCount++] = static_cast<uint8_t>(form.fields[i].value);
  for (; i < form.fieldCount; i++) appendField(t.tail, t.tailLength, form.fields[i].value);
  t.tail[t.tailLength++] = '\n';
  return t;
}

// The texts fit their arrays when the opcode and the fixed values have one or two digits and
// stand after the operands.
constexpr bool fixedValuesLast(const RecordForm& form) {
  bool fixed = false;
  for (int i = 0; i < form.fieldCount; i++) {
    if (form.fields[i].isOperand && fixed) return false;
    fixed = fixed || !form.fields[i].isOperand;
    if (fixed && (form.fields[i].value < 0 || form.fields[i].value > 99)) return false;
  }
  return form.opcode >= 0 && form.opcode <= 99;
}

constexpr bool recordTextsFit() {
  for (const Instruction& row : INSTRUCTIONS)
    for (const RecordForm& form : row.records)
      if (form.exists() && !fixedValuesLast(form)) return false;
  return true;
}
static_assert(recordTextsFit() && 1 + 3 <= HEAD_TEXT && 3 * RECORD_FIELDS + 1 <= TAIL_TEXT);
static_assert(RECORD_TEXT + TAIL_TEXT <= pelk::Out::MOST_ROOM);

using RecordTexts = std::array<std::array<RecordText, ADDRESSING_MODES>, INSTRUCTION_COUNT>;
constexpr RecordTexts RECORD_TEXTS = [] {
  RecordTexts texts{};
  for (int n = 0; n < INSTRUCTION_COUNT; n++)
    for (int m = 0; m < ADDRESSING_MODES; m++)
      if (INSTRUCTIONS[n].records[m].exists()) texts[n][m] = textOf(INSTRUCTIONS[n].records[m]);
  return texts;
}();

// The fields of the values 0 to READY_FIELDS - 1, the most frequent (registers, opcodes, small
// values), each a blank and the digits, with its length in its last byte: one copy of four bytes
// writes one.
constexpr int READY_FIELDS = 100;
struct ReadyField {
  std::array<char, 3> text;
  uint8_t length;
};
static_assert(sizeof(ReadyField) == 4);
constexpr std::array<ReadyField, READY_FIELDS> READY_FIELD_TEXTS = [] {
  std::array<ReadyField, READY_FIELDS> fields{};
  for (int v = 0; v < READY_FIELDS; v++) appendField(fields[v].text, fields[v].length, v);
  return fields;
}();

// A blank and the value in decimal. The copy of a ready field runs on past it, inside the room
// the longest field takes.
[[gnu::always_inline]] inline char* writeField(char* o, int32_t value) {
  static_assert(sizeof(ReadyField) <= 1 + pelk::DECIMAL_LENGTH);
  if (static_cast<uint32_t>(value) < READY_FIELDS) {
    const ReadyField& field = READY_FIELD_TEXTS[static_cast<std::size_t>(value)];
    std::memcpy(o, &field, sizeof field);
    return o + field.length;
  }
  *o++ = ' ';
  return pelk::writeDecimal(o, value);
}

}  // namespace

// A symbol that no data line and no label defined has no value to encode: the first one ends the
// run before any object code is written. Every name an operand uses before it is defined was
// noted at that first use, so when each of those is defined by now, no record needs a look.
void Assembler::checkUndefined() {
  bool allDefined = true;
  for (int u = 0; u < firstUseCount_ && allDefined; u++)
    allDefined = symbols_.isDefined(firstUses_[u].entry);
  if (allDefined) return;
  for (int i = 0; i < instructions_; i++) {
    const InstructionRecord& r = records_[i];
    for (int k = 0; k < RECORD_OPERANDS; k++) {
      if (r.isSymbol(k) && !symbols_.isDefined(r.values[k])) undefinedSymbol(r.values[k]);
    }
  }
}

// The record of the instruction's form at o: its head and tail texts copied whole, each operand
// field resolved as it is written between them. Returns the record's end. Inline in the loop over
// the records.
inline char* Assembler::writeInstruction(char* o, const InstructionRecord& record) const {
  const RecordText& text = RECORD_TEXTS[record.operation][static_cast<int>(record.mode)];
  std::memcpy(o, text.head.data(), HEAD_TEXT);
  o += text.headLength;
  for (int i = 0; i < text.operandCount; i++)
    o = writeField(o, valueOf(record, text.operands[i], symbols_));
  std::memcpy(o, text.tail.data(), TAIL_TEXT);
  return o + text.tailLength;
}

// The records go into room taken for many at a time: a record asks only whether the room left
// holds one more.
void Assembler::writeRecords() {
  constexpr std::size_t RECORD_ROOM = RECORD_TEXT + TAIL_TEXT;  // the tail's copy runs past it
  constexpr std::size_t ROOM = pelk::Out::MOST_ROOM;
  char* o = code_.room(ROOM);
  const char* last = o + ROOM - RECORD_ROOM;  // where the last record that fits may begin
  for (int i = 0; i < instructions_; i++) {
    if (o > last) {
      code_.done(o);
      o = code_.room(ROOM);
      last = o + ROOM - RECORD_ROOM;
    }
    o = writeInstruction(o, records_[i]);
  }
  code_.done(o);
}

// To standard output, or whole into the -o file.
void Assembler::writeObjectCode() {
  if (outputName_) {
    if (!objectFile_.open(outputName_))
      throw fileError("cannot create", outputName_, objectFile_.reason());
    code_.setFile(objectFile_.file());
  } else {
    code_.setFile(out_);
    codeToStandardOutput_ = true;
  }
  code_.print("a %d\n", start_);
  writeRecords();
  code_.write("e\n", 2);
  code_.flush();
  if (outputName_) {
    code_.setFile(nullptr);
    if (!objectFile_.commit(code_.error()))
      throw fileError("cannot write", outputName_, objectFile_.reason());
  }
}

}  // namespace kivasm
