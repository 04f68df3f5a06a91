#include "compile/checks.h"

namespace pelkc {

using namespace pelk;

bool isKeyword(SymbolType t) {
  return t == SymbolType::Operator || t == SymbolType::VariableOperator || t == SymbolType::Sys;
}

namespace {

// Whether the number a numeric token (an optional "-", then digits) writes lies in 0 to
// VALUE_MASK, the values an atom holds: zero with any sign, or at most 8 digits after the zeros
// in front (VALUE_MASK has 8) that give no more than VALUE_MASK. `value` is the token's number as
// toNumber reads it, exact for so few digits; no more than 9 digits are looked at.
constexpr int MOST_ATOM_DIGITS = 8;
static_assert(VALUE_MASK >= 10000000 && VALUE_MASK < 100000000);
bool fitsAtom(const char* s, std::uint32_t value) {
  if (isDigit(s[0]) && s[1] == '\0') return true;  // as most numbers are, one digit
  const bool negative = *s == '-';
  if (negative) ++s;
  while (*s == '0') ++s;
  if (*s == '\0') return true;
  int digits = 0;
  while (digits <= MOST_ATOM_DIGITS && s[digits] != '\0') ++digits;
  return !negative && digits <= MOST_ATOM_DIGITS && value <= static_cast<std::uint32_t>(VALUE_MASK);
}

}  // namespace

void Checks::oddBytes() {
  if (!on_) return;
  const Spot token = reader_.spot();
  if (reader_.carriageReturn() >= 0) {
    Spot at = token;
    at.offset = reader_.carriageReturn();
    at.column += at.offset - token.offset;
    at.length = 1;
    add(event::CarriageReturn{at, reader_.returnEndsLine()});
  }
  if (reader_.beginsWithNul()) add(event::NulByte{token});
}

void Checks::endByte() {
  if (on_) add(event::EndByte{reader_.spot()});
}

void Checks::bracketAsName() {
  if (on_) add(event::BracketAsName{reader_.spot()});
}

// What the name meant before this definition makes it a function. Whether a definition that
// comes after main's gets code depends on whether main is defined again later.
void Checks::definitionNamed(int symbol, bool bracket) {
  if (!on_) return;
  const Symbol& s = names_[symbol];
  const Spot at = reader_.spot();
  const int k = definitions_.current();
  if (bracket)
    ;  // and nothing more is said of it
  else if (s.type == SymbolType::Function)
    add(event::DefinedAgain{at, k, s.definition});
  else if (s.type == SymbolType::Global)
    add(event::GlobalMadeFunction{at, symbol, names_.declaration(symbol).latest});
  else if (isKeyword(s.type))
    add(event::KeywordMadeFunction{at, symbol});
  const int main = names_.find("main");
  if (main >= 0 && names_[main].type == SymbolType::Function)
    add(event::DefinedAfterMain{at, k});
  if (symbol == main) log_.mainDefined();
}

void Checks::variableDeclared(int symbol, bool local) {
  if (!on_) return;
  const Symbol& s = names_[symbol];
  const int k = definitions_.current();
  Former was;
  if (s.type == SymbolType::Function)
    was = Former::Function;
  else if (s.type == SymbolType::Global)
    was = Former::Global;
  else if (isKeyword(s.type))
    was = Former::Keyword;
  else if (s.type == SymbolType::Local && s.definition == k)
    was = Former::SameDefinition;
  else
    return;
  add(event::VariableTakesOver{reader_.spot(), symbol, was, local,
                               names_.declaration(symbol).latest, k});
}

void Checks::wrongCloser() {
  if (on_) add(event::WrongCloser{reader_.spot(), definitions_.current()});
}

void Checks::number(const char* text, std::uint32_t value) {
  if (!on_) return;
  if (text[0] == '-' && text[1] == '\0')
    add(event::LoneMinus{reader_.spot()});
  else if (!fitsAtom(text, value))
    add(event::NumberOutOfRange{reader_.spot(), static_cast<int>(value & VALUE_MASK), false});
}

void Checks::trapNumber(const char* text, std::uint32_t value) {
  if (!on_ || (isNumber(text) && fitsAtom(text, value))) return;
  const int kept = static_cast<int>(value & VALUE_MASK);
  if (isNumber(text))
    add(event::NumberOutOfRange{reader_.spot(), kept, true});
  else
    add(event::NotATrapNumber{reader_.spot(), kept});
}

void Checks::judgeName(int symbol, Use use) {
  const Symbol& s = names_[symbol];
  if (use == Use::Operand && isKeyword(s.type)) add(event::KeywordAsOperand{reader_.spot(), symbol});
  switch (s.type) {
    case SymbolType::Local:
      foreignLocal(symbol);
      break;
    case SymbolType::Function:
      if (use == Use::Operand) call(symbol, 0, reader_.spot());
      break;
    case SymbolType::Undeclared:
      undeclared(symbol, use, 0);
      break;
    default:
      break;
  }
}

void Checks::variableNamed(int keyword, int symbol) {
  if (!on_) return;
  const Symbol& v = names_[symbol];
  if (v.type == SymbolType::Local)
    foreignLocal(symbol);
  else if (v.type == SymbolType::Undeclared)
    undeclared(symbol, Use::Variable, keyword);
  else if (v.type != SymbolType::Global)
    add(event::NotAVariable{reader_.spot(), symbol, v.value & VALUE_MASK, keyword});
}

// The form's place is its "(" and its extent on its first line, found when its message is
// written.
void Checks::judgeForm(Cell head, int symbol, const Spot& open, int operands) {
  const int op = atomOp(head);
  Spot form = open;
  form.length = 0;
  switch (static_cast<Opcode>(op)) {
    case Opcode::Call:
      call(symbol, operands, form);
      return;
    case Opcode::GetLocal:
    case Opcode::LoadGlobal:
      if (operands > 0) add(event::VariableAtHead{form, symbol, operands});
      return;
    default:
      break;
  }
  const OpcodeInfo* info = opcodeInfo(op);
  if (!info || info->operands.most == 0) return;
  const int trap = atomValue(head);
  // A sys that is no print trap leaves its operand unused: one missing is no loss.
  if (operands > info->operands.most ||
      (operands < info->operands.least &&
       (static_cast<Opcode>(op) != Opcode::Sys || trap == 1 || trap == 2))) {
    add(event::OperandCount{form, symbol, op, operands});
  }
}

void Checks::undeclared(int symbol, Use use, int keyword) {
  const char* name = names_[symbol].name;
  if (name[0] == '\0') return;  // a NUL byte began it, and that is told of
  if (use == Use::Head && isNumber(name)) {
    add(event::NumberAtHead{reader_.spot()});
    return;
  }
  add(event::Undeclared{reader_.spot(), symbol, use, keyword, definitions_.current()});
}

// A local of another definition keeps its number, which here means a variable of this one.
void Checks::foreignLocal(int symbol) {
  const Symbol& s = names_[symbol];
  const int k = definitions_.current();
  if (s.definition != k) {
    add(event::ForeignLocal{reader_.spot(), symbol, s.definition,
                            names_.declaration(symbol).latest, s.value, k});
  }
}

// A call of the function passes `arguments`. The function being read counts with the name lists
// it has read.
void Checks::call(int function, int arguments, const Spot& at) {
  const bool current = definitions_.reading() && definitions_.being().symbol == function;
  const Definition& d =
      current ? definitions_.being() : definitions_[names_[function].definition];
  if (arguments != d.arity) {
    add(event::ArgumentCount{at, function, arguments, d.arity, d.variables,
                             names_.declaration(function).latest});
  }
}

}  // namespace pelkc
