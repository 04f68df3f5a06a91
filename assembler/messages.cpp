// The assembler's messages: the warnings, and for every error that stops a run what standard
// output shows (the assembler's own line) and what standard error shows (the place, the line with
// a caret under the token, what went wrong and how to fix it).
#include <cinttypes>
#include <climits>
#include <cstdarg>
#include <cstring>

#include "assembler/assembler.h"

namespace kivasm {

namespace {

constexpr const char* ORDINALS[RECORD_OPERANDS] = {"first", "second", "third"};

// What a program looks like, for the messages about a section command or a start address.
constexpr const char* PROGRAM_SHAPE =
    "a program is written: .s, its data lines (NAME VALUE), .a and the start address, .c, its "
    "code, and .e";

// The single-byte edits (insertions, deletions, substitutions, swaps of neighbours) that turn a
// into b. Both are names: at most NAME_LENGTH bytes.
int editDistance(std::string_view a, std::string_view b) {
  std::array<int, NAME_FIELD + 1> beforeLast{}, last{}, row{};
  for (std::size_t j = 0; j <= b.size(); j++) last[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); i++) {
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= b.size(); j++) {
      const int substitution = last[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, substitution});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], beforeLast[j - 2] + 1);
    }
    beforeLast = last;
    last = row;
  }
  return last[b.size()];
}

// How far apart two names are when one is worth suggesting for the other, or INT_MAX: at most a
// third of the longer one's bytes differ.
int nearness(std::string_view name, std::string_view candidate) {
  if (name.size() > static_cast<std::size_t>(NAME_LENGTH) ||
      candidate.size() > static_cast<std::size_t>(NAME_LENGTH))
    return INT_MAX;
  const int d = editDistance(name, candidate);
  const int longer = static_cast<int>(std::max(name.size(), candidate.size()));
  return 3 * d <= longer ? d : INT_MAX;
}

// A line number in decimal, for a message's "%s": written by the project's own writer where it
// fits an int, as every line of a file a person writes does, so that the message needs no
// printf of the C library for its 64 bits.
struct LineText {
  std::array<char, 24> digits;
  explicit LineText(int64_t line) {
    if (line <= INT_MAX)
      *pelk::writeDecimal(digits.data(), static_cast<int>(line)) = '\0';
    else
      std::snprintf(digits.data(), digits.size(), "%" PRId64, line);
  }
  const char* text() const { return digits.data(); }
};

// "R" and digits: a register number, or what looks like one.
bool looksLikeRegister(const char* name) {
  if (name[0] != 'R' || name[1] == '\0') return false;
  for (const char* p = name + 1; *p; p++)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// printf into a buffer of its own, cut off at its end.
void formatInto(std::array<char, MESSAGE_SPACE>& to, const char* format, va_list args) {
  pelk::vformat(to.data(), to.size(), format, args);
}

// Appends text at `at` within [to, end), cut off before end; returns the new end of the text. (A
// literal text comes with its length, which the compiler counts.)
char* append(char* at, const char* end, std::string_view text) {
  const std::size_t room = static_cast<std::size_t>(end - at) - 1;
  const std::size_t n = std::min(text.size(), room);
  std::memcpy(at, text.data(), n);
  at += n;
  *at = '\0';
  return at;
}

std::string_view viewOf(Assembler::Token t) { return {t.text, static_cast<std::size_t>(t.length)}; }

// An error's text on standard error begins with its message on standard output, "undefined op:
// FOO is not a mnemonic", so one error reads alike on both streams.
void beginWith(std::array<char, MESSAGE_SPACE>& text, const char* message) {
  const std::size_t head = std::strlen(message) + 2;  // and ": "
  const std::size_t kept = std::min(std::strlen(text.data()), text.size() - 1 - head);
  std::memmove(text.data() + head, text.data(), kept);
  text[head + kept] = '\0';
  std::memcpy(text.data(), message, head - 2);
  std::memcpy(text.data() + head - 2, ": ", 2);
}

// The pieces one after another into the buffer, cut off at its end: what a format of as many
// "%s" would write, without reading a format.
std::string_view join(char* to, std::size_t size, std::initializer_list<std::string_view> pieces) {
  const char* const end = to + size;
  char* o = to;
  *o = '\0';
  for (std::string_view piece : pieces) o = append(o, end, piece);
  return {to, static_cast<std::size_t>(o - to)};
}

}  // namespace

std::string_view Assembler::setText(std::initializer_list<std::string_view> pieces) {
  fix_[0] = '\0';
  hasNote_ = false;
  return join(text_.data(), text_.size(), pieces);
}

void Assembler::setText(const char* format, ...) {
  fix_[0] = '\0';
  hasNote_ = false;
  va_list args;
  va_start(args, format);
  formatInto(text_, format, args);
  va_end(args);
}

void Assembler::setFix(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatInto(fix_, format, args);
  va_end(args);
}

// The place of a message in the input: with its column and line when the line's text is known,
// else with its line alone; a line beyond what a message can number, or line 0, is no place.
void Assembler::locate(pelk::Diagnostic& d, TokenPlace at, std::string_view line,
                       bool lineKnown) const {
  d.file = inputName_;
  if (at.line <= 0 || at.line > INT_MAX) return;
  d.at = {static_cast<int>(at.line), lineKnown ? at.column : 0, at.length};
  if (lineKnown) d.sourceLine = line;
}

pelk::Diagnostic Assembler::messageAt(pelk::Severity severity, TokenPlace at) {
  return messageAt(severity, at, text_.data(), fix_.data());
}

pelk::Diagnostic Assembler::messageAt(pelk::Severity severity, TokenPlace at,
                                      std::string_view text, std::string_view fix) {
  pelk::Diagnostic d;
  d.severity = severity;
  d.text = text;
  d.fix = fix;
  std::string_view line;
  const bool known = reader_.textOf(at.line, line);
  locate(d, at, line, known);
  if (hasNote_) d.notes = {&note_, 1};
  return d;
}

// A note of `text` (which callers keep in noteText_) at `at`.
void Assembler::addNote(TokenPlace at, std::string_view line, bool lineKnown,
                        std::string_view text) {
  note_ = {};
  note_.severity = pelk::Severity::Note;
  note_.text = text;
  locate(note_, at, line, lineKnown);
  hasNote_ = true;
}

// The error line on standard output names the line read last, its last token and its text.
Error Assembler::lineError(const char* message) const {
  Error e;
  e.form = Error::Form::AtLine;
  e.message = message;
  e.line = reader_.lineNumber();
  e.subject = reader_.lastToken();
  e.lineText = {reader_.lineText(), static_cast<std::size_t>(reader_.lineLength())};
  return e;
}

void Assembler::stop(const char* message, TokenPlace at) {
  beginWith(text_, message);
  Error e = lineError(message);
  e.diagnostic = messageAt(pelk::Severity::Error, at);
  throw e;
}

namespace {

// A text made when the program is compiled, for a message to copy whole.
template <int N>
struct ReadyText {
  std::array<char, N> text{};
  int length = 0;

  constexpr void add(const char* piece) {
    while (*piece) text[length++] = *piece++;
  }
  std::string_view view() const { return {text.data(), static_cast<std::size_t>(length)}; }
};

// The operand due, as messages name it with its role: "third operand, a register or #value", by
// its place and role.
constexpr int DUE_TEXT = 48;
constexpr const char* OPERAND = " operand";
constexpr int ROLES = static_cast<int>(OperandRole::RegisterOrImmediate) + 1;
constexpr auto DUE_TEXTS = [] {
  std::array<std::array<ReadyText<DUE_TEXT>, ROLES>, RECORD_OPERANDS> texts{};
  for (int place = 0; place < RECORD_OPERANDS; place++) {
    for (int role = 0; role < ROLES; role++) {
      ReadyText<DUE_TEXT>& t = texts[place][role];
      t.add(ORDINALS[place]);
      t.add(OPERAND);
      t.add(", ");
      t.add(roleName(static_cast<OperandRole>(role)));
    }
  }
  return texts;
}();
// The same without the role: "third operand".
constexpr auto ORDINAL_OPERANDS = [] {
  std::array<ReadyText<DUE_TEXT>, RECORD_OPERANDS> texts{};
  for (int place = 0; place < RECORD_OPERANDS; place++) {
    texts[place].add(ORDINALS[place]);
    texts[place].add(OPERAND);
  }
  return texts;
}();

// Texts by mnemonic, made when the program is compiled: for each row and each of its mnemonics
// (its first, then its second), fill(text, mnemonic, row) writes one. They lie one after another
// in one pool of bytes, each found by where it begins and its length, so that the pool is no
// larger than the texts.
constexpr int LONGEST_READY_TEXT = 192;
using TextBuilder = ReadyText<LONGEST_READY_TEXT>;
static_assert(LONGEST_READY_TEXT < MESSAGE_SPACE);

template <int Size>
struct MnemonicTexts {
  struct Span {
    uint16_t start, length;
  };
  std::array<char, Size> bytes{};
  std::array<std::array<Span, 2>, INSTRUCTION_COUNT> spans{};

  // The text of the row for its first (0) or second (1) mnemonic.
  std::string_view view(int row, int which) const {
    const Span s = spans[row][which];
    return {bytes.data() + s.start, s.length};
  }
};

template <class Fill>
constexpr int mnemonicTextsSize(Fill fill) {
  int size = 0;
  for (const Instruction& row : INSTRUCTIONS) {
    for (const char* mnemonic : {row.mnemonic, row.secondMnemonic}) {
      if (!mnemonic) continue;
      TextBuilder t;
      fill(t, mnemonic, row);
      size += t.length;
    }
  }
  return size;
}

template <int Size, class Fill>
constexpr MnemonicTexts<Size> mnemonicTexts(Fill fill) {
  static_assert(Size <= UINT16_MAX);
  MnemonicTexts<Size> texts{};
  int end = 0;
  for (int n = 0; n < INSTRUCTION_COUNT; n++) {
    const Instruction& row = INSTRUCTIONS[n];
    for (int which = 0; which < 2; which++) {
      const char* mnemonic = which == 0 ? row.mnemonic : row.secondMnemonic;
      if (!mnemonic) continue;
      TextBuilder t;
      fill(t, mnemonic, row);
      texts.spans[n][which] = {static_cast<uint16_t>(end), static_cast<uint16_t>(t.length)};
      for (int i = 0; i < t.length; i++) texts.bytes[end++] = t.text[i];
    }
  }
  return texts;
}

// What a memory operand may be, after its role's name.
constexpr const char* MEMORY_FORMS =
    " (an address, #value, @displacement and a base register, or +register and a second "
    "register)";

// What an instruction takes, as messages say it: "ADD takes a register, a register, and a
// register or #value".
constexpr std::string_view TAKES = " takes ";
constexpr auto FILL_TAKES = [](TextBuilder& t, const char* mnemonic, const Instruction& row) {
  t.add(mnemonic);
  t.add(TAKES.data());
  const OperandShape& shape = row.shape;
  for (int i = 0; i < shape.count; i++) {
    if (i > 0) t.add(shape.count == 2 ? " and " : i == shape.count - 1 ? ", and " : ", ");
    t.add(roleName(shape.reads[i].role));
    if (shape.reads[i].role == OperandRole::Memory) t.add(MEMORY_FORMS);
  }
};
constexpr auto TAKES_TEXTS = mnemonicTexts<mnemonicTextsSize(FILL_TAKES)>(FILL_TAKES);

// The warning that the next instruction's mnemonic stands on the line of this one: what follows
// that mnemonic.
constexpr const char* FOLLOWS_THE_OPERANDS = " follows the operands of ";
constexpr const char* INSTRUCTION_AFTER_END = " on this line: it is read as another instruction";
constexpr auto FILL_INSTRUCTION_AFTER = [](TextBuilder& t, const char* mnemonic,
                                           const Instruction&) {
  t.add(FOLLOWS_THE_OPERANDS);
  t.add(mnemonic);
  t.add(INSTRUCTION_AFTER_END);
};
constexpr auto INSTRUCTION_AFTER_TEXTS =
    mnemonicTexts<mnemonicTextsSize(FILL_INSTRUCTION_AFTER)>(FILL_INSTRUCTION_AFTER);

// The warning that an instruction's operands run on to a later line, and its note: what comes
// before the operand due.
constexpr const char* LINE_ENDS_BEFORE = "'s line ends before its ";
constexpr const char* IS_READ_AS = " is read as ";
constexpr auto FILL_LINE_ENDS = [](TextBuilder& t, const char* mnemonic, const Instruction&) {
  t.add(mnemonic);
  t.add(LINE_ENDS_BEFORE);
};
constexpr auto LINE_ENDS_TEXTS = mnemonicTexts<mnemonicTextsSize(FILL_LINE_ENDS)>(FILL_LINE_ENDS);
constexpr auto FILL_READ_AS = [](TextBuilder& t, const char* mnemonic, const Instruction&) {
  t.add(IS_READ_AS);
  t.add(mnemonic);
  t.add("'s ");
};
constexpr auto READ_AS_TEXTS = mnemonicTexts<mnemonicTextsSize(FILL_READ_AS)>(FILL_READ_AS);

}  // namespace

// "third operand, a register or #value" (withRole) or "third operand": the operand due of the
// instruction being read.
std::string_view Assembler::dueOperand(bool withRole) const {
  switch (duePart_) {
    case Part::BaseRegister:
      return withRole ? "base register, after the displacement" : "base register";
    case Part::SecondRegister:
      return withRole ? "second index register, after the first" : "second index register";
    case Part::Whole:
      break;
  }
  if (!withRole) return ORDINAL_OPERANDS[dueRead_].view();
  const OperandRole role = INSTRUCTIONS[instruction_].shape.reads[dueRead_].role;
  return DUE_TEXTS[dueRead_][static_cast<int>(role)].view();
}

// "ADD takes a register, a register, and a register or #value", or "R5 stands for ADD, which
// takes ..." for a mnemonic written as another name with that value: the fix. A mnemonic's own
// name has its text ready; the other names' is put together in a buffer of its own.
std::string_view Assembler::shapeFix() {
  const Instruction& row = INSTRUCTIONS[instruction_];
  if (const int written = writtenMnemonic(); written >= 0)
    return TAKES_TEXTS.view(instruction_, written);
  // The shape, as the row's own text says it after its mnemonic.
  const std::string_view shape =
      TAKES_TEXTS.view(instruction_, 0).substr(std::strlen(row.mnemonic) + TAKES.size());
  return join(otherShapeFix_.data(), otherShapeFix_.size(),
              {symbols_.name(mnemonicEntry_), " stands for ", row.mnemonic, ", which", TAKES,
               shape});
}

// Which of its row's names the mnemonic of the instruction being read is written as: 0 its
// first, 1 its second, -1 another name with the row's number as its value.
int Assembler::writtenMnemonic() const {
  const std::array<int, 2>& own = mnemonicEntries_[instruction_];
  return mnemonicEntry_ == own[0] ? 0 : mnemonicEntry_ == own[1] ? 1 : -1;
}

// The mnemonic nearest to name, or the list of them all, as the fix.
void Assembler::suggestMnemonic(const char* name) {
  const char* best = nullptr;
  int nearest = INT_MAX;
  const auto consider = [&](const char* candidate) {
    const int d = nearness(name, candidate);
    if (d < nearest) {
      nearest = d;
      best = candidate;
    }
  };
  for (const Instruction& row : INSTRUCTIONS) consider(row.mnemonic);
  for (const Instruction& row : INSTRUCTIONS)
    if (row.secondMnemonic) consider(row.secondMnemonic);
  if (best) {
    setFix("did you mean %s?", best);
    return;
  }
  const char* const end = fix_.data() + fix_.size();
  char* o = append(fix_.data(), end, "the mnemonics are ");
  for (int i = 0; i < INSTRUCTION_COUNT; i++) {
    if (i > 0) o = append(o, end, ", ");
    o = append(o, end, INSTRUCTIONS[i].mnemonic);
  }
  for (const Instruction& row : INSTRUCTIONS) {
    if (!row.secondMnemonic) continue;
    o = append(o, end, " and ");
    o = append(o, end, row.secondMnemonic);
  }
}

void Assembler::warnOfInstructionAfter(Token mnemonic, TokenPlace at) {
  if (!reporter_.wantsWarnings()) return;
  const char* before = symbols_.name(mnemonicEntry_);
  const int written = writtenMnemonic();
  std::string_view text;
  if (at.line != mnemonicPlace_.line) {
    setText("%s%s%s (line %s)%s", mnemonic.text, FOLLOWS_THE_OPERANDS, before,
            LineText(mnemonicPlace_.line).text(), INSTRUCTION_AFTER_END);
    text = text_.data();
  } else if (written >= 0) {
    text = setText({viewOf(mnemonic), INSTRUCTION_AFTER_TEXTS.view(instruction_, written)});
  } else {
    text = setText({viewOf(mnemonic), FOLLOWS_THE_OPERANDS, before, INSTRUCTION_AFTER_END});
  }
  // The fix: what the instruction before it takes.
  reporter_.report(messageAt(pelk::Severity::Warning, at, text, shapeFix()));
}

// The first operand of an instruction that stands on a later line than its mnemonic: the warning
// points at the instruction's line, a note at the token taken.
void Assembler::warnOfRunOn(Token operand) {
  if (!reporter_.wantsWarnings()) return;
  const LineText lineNumber(reader_.lineNumber());
  std::string_view text, note;
  if (const int written = writtenMnemonic(); written >= 0) {
    text = setText({LINE_ENDS_TEXTS.view(instruction_, written), dueOperand(true),
                    ": it is read from line ", lineNumber.text()});
    note = join(noteText_.data(), noteText_.size(),
                {viewOf(operand), READ_AS_TEXTS.view(instruction_, written), dueOperand(false)});
  } else {
    const std::string_view mnemonic = symbols_.name(mnemonicEntry_);
    text = setText({mnemonic, LINE_ENDS_BEFORE, dueOperand(true), ": it is read from line ",
                    lineNumber.text()});
    note = join(noteText_.data(), noteText_.size(),
                {viewOf(operand), IS_READ_AS, mnemonic, "'s ", dueOperand(false)});
  }
  std::string_view line;
  const bool known = reader_.textOf(reader_.lineNumber(), line);
  addNote(reader_.placeOf(operand.text, operand.length), line, known, note);
  TokenPlace at = mnemonicPlace_;  // the instruction as far as its line holds it
  std::string_view first;
  if (reader_.textOf(at.line, first)) at.length = tokensEnd(first, at.column) - at.column;
  reporter_.report(messageAt(pelk::Severity::Warning, at, text, shapeFix()));
}

// At the end of the last line read; the message says what was due there.
void Assembler::endOfInput(Due due) {
  if (reader_.failed()) {
    setText("%s", std::strerror(reader_.readError()));
    Error e = lineError("cannot read input");
    beginWith(text_, e.message);
    e.diagnostic.text = text_.data();
    e.diagnostic.file = inputName_;
    throw e;
  }
  const int64_t last = reader_.lineNumber();
  std::string_view line;
  reader_.textOf(last, line);
  const TokenPlace end = {last, static_cast<int>(line.size()) + 1, 1};
  switch (due) {
    case Due::DataCommand:
      if (last == 0)
        setText("the input is empty");
      else
        setText("the data-section command .s is missing");
      setFix("%s", PROGRAM_SHAPE);
      break;
    case Due::DataNameOrStart:
      setText("the start-address command .a is missing after the data section");
      setFix("%s", PROGRAM_SHAPE);
      break;
    case Due::DataValue:
      setText("the data name %s has no value", dataName_.data());
      setFix("write each data name with its value: %s VALUE", dataName_.data());
      break;
    case Due::StartAddress:
      setText("the start address after .a is missing");
      setFix("%s", PROGRAM_SHAPE);
      break;
    case Due::CodeCommand:
      setText("the code-section command .c is missing");
      setFix("%s", PROGRAM_SHAPE);
      break;
    case Due::Statement:
      setText("the end command .e is missing");
      setFix("end the program with .e");
      break;
    case Due::Operand: {
      setText({symbols_.name(mnemonicEntry_), "'s ", dueOperand(true), ", is missing"});
      join(fix_.data(), fix_.size(), {shapeFix()});
      if (mnemonicPlace_.line != last) {
        pelk::format(noteText_.data(), noteText_.size(), "%s begins here",
                      symbols_.name(mnemonicEntry_));
        std::string_view first;
        const bool known = reader_.textOf(mnemonicPlace_.line, first);
        addNote(mnemonicPlace_, first, known, noteText_.data());
      }
      break;
    }
  }
  stop("unexpected end of input", end);
}

void Assembler::notAMnemonic(Token mnemonic, int entry, int32_t value) {
  const char* name = mnemonic.text;
  if (value < 0)
    setText("%s is not a mnemonic", name);
  else
    setText("the value of %s is %d, and a name stands for an instruction only when its value is "
            "0 to %d",
            name, value, INSTRUCTION_COUNT - 1);
  if (name[0] == ';')
    setFix("a comment begins with ;; and a blank, as in ';; text'");
  else if (value < 0 && entry >= 0 && !symbols_.isDefined(entry))
    setFix("to make %s a label, write :%s", name, name);
  else
    suggestMnemonic(name);
  stop(value < 0 ? "undefined op" : "undefine op", reader_.place());
}

void Assembler::tooManyInstructions() {
  setText("a program has at most %d", MAX_INSTRUCTIONS);
  stop("too many instructions", reader_.place());
}

void Assembler::immediateStore(Token operand) {
  setText("%s is a value, not a place in memory, so a store cannot write to it",
          operand.text);
  setFix("store to an address (st G1 r1), to a displacement from a register (st @1 r30 r1) or "
         "to an index (st +r4 r5 r1)");
  stop("immediate store", reader_.placeOf(operand.text, operand.length));
}

void Assembler::nameTooLong(Token name) {
  setText("a name has at most %d characters, and this one has %d", NAME_LENGTH, name.length);
  stop("name too long", reader_.placeOf(name.text, name.length));
}

void Assembler::numberOutOfRange(Token number) {
  setText("%s is outside the 32-bit range, %d to %d", number.text, INT32_MIN, INT32_MAX);
  stop("number out of range", reader_.placeOf(number.text, number.length));
}

void Assembler::addressOutOfRange() {
  setText("this instruction has the address %d, the highest there is, so no address is left "
          "for what follows it",
          INT32_MAX);
  setFix("give .a a lower start address");
  stop("address out of range", mnemonicPlace_);
}

// The defined name nearest to name, or nullptr when none is near; of names as near, the one in
// the lowest slot.
const char* Assembler::nearestDefinedName(const char* name) const {
  int best = 0, bestSlot = 0;
  int nearest = INT_MAX;
  symbols_.visitSlots([&](int entry, int slot) {
    if (!symbols_.isDefined(entry)) return;
    const int d = nearness(name, symbols_.name(entry));
    if (d < nearest || (d == nearest && d != INT_MAX && slot < bestSlot)) {
      nearest = d;
      best = entry;
      bestSlot = slot;
    }
  });
  return best != 0 ? symbols_.name(best) : nullptr;
}

// Named at the place of the name's first use, whose line was kept then. Standard output names the
// line of the record's last operand, with no line after it.
void Assembler::undefinedSymbol(int entry) {
  const char* name = symbols_.name(entry);
  setText("%s is used but never defined", name);
  const char* near = nearestDefinedName(name);
  if (looksLikeRegister(name))
    setFix("the registers are R0 to R%d", REGISTERS - 1);
  else if (near)
    setFix("did you mean %s?", near);
  else
    setFix("define it with a data line (%s VALUE) before .a, or with a label (:%s) in the code",
           name, name);
  Error e;
  e.form = Error::Form::AtLine;
  e.message = "undefined symbol";
  beginWith(text_, e.message);
  int u = 0;
  while (firstUses_[u].entry != entry) u++;  // every undefined name was stored at its first use
  const FirstUse& use = firstUses_[u];
  e.line = use.recordLine;
  e.subject = name;
  e.diagnostic.text = text_.data();
  e.diagnostic.fix = fix_.data();
  const bool known = use.textStart >= 0;
  const std::string_view line =
      known ? std::string_view(&firstUseLines_[use.textStart],
                               static_cast<std::size_t>(use.textLength))
            : std::string_view();
  locate(e.diagnostic, {use.line, use.column, use.length}, line, known);
  throw e;
}

// At the name that would be one too many: a data name (its line kept while its value was read),
// or a label or operand name in the line read last.
Error Assembler::tableFull(const SymbolTable::Full& full) {
  setText("the symbol table holds %d names, %d of them predefined, and %s would be one more",
          MAX_SYMBOL_STORES, PREDEFINED_SYMBOLS, full.name);
  const TokenPlace at =
      full.name == dataName_.data()
          ? dataNamePlace_
          : reader_.placeOf(full.name, static_cast<int>(std::strlen(full.name)));
  Error e;
  e.form = Error::Form::Plain;
  e.message = "too many symbols. increase table size";
  beginWith(text_, e.message);
  e.diagnostic = messageAt(pelk::Severity::Error, at);
  return e;
}

Error Assembler::fileError(const char* what, const char* file, const char* reason) {
  setText("%s %s: %s", what, file, reason);
  Error e;
  e.form = Error::Form::AboutFile;
  e.message = what;
  e.subject = file;
  e.diagnostic.text = text_.data();
  return e;
}

Error Assembler::outOfMemory() {
  setText("out of memory");
  Error e;
  e.form = Error::Form::None;
  e.diagnostic.text = text_.data();
  return e;
}

}  // namespace kivasm
