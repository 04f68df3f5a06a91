#include "compile/parser.h"

#include <cstring>

#include "compile/error.h"

namespace pelkc {

using namespace pelk;

namespace {

bool isKeyword(SymbolType t) {
  return t == SymbolType::Operator || t == SymbolType::VariableOperator || t == SymbolType::Sys;
}

// Whether the number a numeric token writes lies in 0 to VALUE_MASK, the values an atom holds.
bool fitsAtom(const char* s) {
  const bool negative = *s == '-';
  if (negative) ++s;
  while (*s == '0') ++s;
  const std::size_t digits = std::strlen(s);
  if (digits == 0) return true;
  return !negative && digits <= 8 && toNumber(s) <= static_cast<std::uint32_t>(VALUE_MASK);
}

}  // namespace

Parser::Parser(Reader& reader, SymbolTable& names, Heap& heap, Warnings& warnings)
    : reader_(reader),
      names_(names),
      heap_(heap),
      warnings_(warnings),
      printer_(heap.cells.data(), Dialect::FrontEnd) {}

std::span<const Definition> Parser::definitions() const {
  return {defs_.data(), static_cast<std::size_t>(numDefs_)};
}

void Parser::parse(Out& out) {
  reader_.tokenise();
  while (reader_.token()[0] != END_MARKER) {
    topLine_ = line();
    if (!is("(")) notAForm();
    oddCloser_ = 0;
    topLevel_ = TopLevel::Open;
    next();
    if (is("def")) {
      const Symbol& f = entry(parseDefinition());
      out.print("%s\n", f.name);
      printer_.print(out, f.value);
      out.put("\n");
    } else if (is("let")) {
      topLevel_ = TopLevel::Let;
      parseLet(out);
    } else {
      throw Error(line(), "unknown keyword");
    }
    topLevel_ = TopLevel::None;
    reader_.tokenise();
  }
  if (!reader_.atEnd()) warnings_.add(Warning::EndByte, line());
}

// A token that is still due: the end of the source here leaves a form unfinished.
void Parser::next() {
  reader_.tokenise();
  if (reader_.atEnd()) unfinished();
}

bool Parser::is(const char* text) const { return std::strcmp(reader_.token(), text) == 0; }

int Parser::lookup() {
  const int i = names_.install(reader_.token());
  if (i < 0) {
    throw Error(line(), "symtab overflow")
        .note(line(), "a program has at most %d names of its own, counting every name it uses",
              SymbolTable::CAPACITY - KEYWORD_COUNT);
  }
  return i;
}

Cell Parser::cons(Cell head, Cell tail) {
  if (!heap_.hasRoom()) {
    throw Error(line(), "out of memory")
        .note(line(), "the cell heap holds %d pairs, and the program needs more", Heap::MAX_PAIRS);
  }
  return heap_.cons(head, tail);
}

// Records a declaration: its line, and what the name first became.
void Parser::declared(Symbol& s, int at) {
  s.line = at;
  if (s.firstType == SymbolType::Undeclared) {
    s.firstType = s.type;
    s.firstLine = at;
  }
}

int Parser::parseDefinition() {
  topLevel_ = TopLevel::Definition;
  const int k = currentDefinition();
  Definition& d = defs_[static_cast<std::size_t>(numDefs_)];
  d = {heap_.nextFree, 0, -1, topLine_, 0, 0};
  next();
  checkDeclaredName();
  const bool bracket = bracketAsName();
  const int i = lookup();
  checkRedefinition(i, bracket);
  d.symbol = i;
  Symbol& f = entry(i);
  f.type = SymbolType::Function;
  f.definition = k;
  declared(f, line());
  declared_ = 0;
  parseNameList(false);
  d.arity = declared_;
  parseNameList(true);
  d.variables = declared_;
  next();
  Cell e = parseExpression();
  next();  // closes the definition; any token is accepted there
  if (!is(")")) {
    warnings_.add(Warning::Closer, line(), i, reader_.tokenStart(), reader_.shownLength());
    oddCloser_ = k;
    closerStart_ = reader_.tokenStart();
    closerLength_ = reader_.shownLength();
    closerLine_ = line();
  }
  if (isAtom(e)) e = cons(e, NIL);
  f.arity = d.arity;
  f.variables = d.variables;
  const Cell fun = makeAtom(Opcode::Function, funValue(d.arity, d.variables));
  const Cell second = cons(e, NIL);
  f.value = cons(fun, second);
  d.list = f.value;
  ++numDefs_;
  return i;
}

// A parameter or local list: one name alone, or "(" names ")".
void Parser::parseNameList(bool locals) {
  next();
  if (!is("(")) {
    declareVariable(locals);
    return;
  }
  listLine_ = line();
  for (next(); !is(")"); next()) declareVariable(locals);
  listLine_ = 0;
}

// The name becomes the next variable of the definition being read, whatever it was before.
void Parser::declareVariable(bool local) {
  const bool bracket = bracketAsName();
  const int i = lookup();
  Symbol& s = entry(i);
  const int k = currentDefinition();
  if (warnings_.enabled() && !bracket) {
    bool takesOver = true;
    Takeover what = Takeover::Duplicate;
    if (s.type == SymbolType::Function)
      what = Takeover::Function;
    else if (s.type == SymbolType::Global)
      what = Takeover::Global;
    else if (isKeyword(s.type))
      what = Takeover::Keyword;
    else
      takesOver = s.type == SymbolType::Local && s.definition == k;
    if (takesOver)
      warnings_.add(Warning::Takeover, line(), i, static_cast<int>(what) * 2 + local, s.line, k);
  }
  s.type = SymbolType::Local;
  s.value = ++declared_;
  s.definition = k;
  declared(s, line());
}

void Parser::parseLet(Out& out) {
  for (next(); !is(")"); next()) {
    checkDeclaredName();
    bracketAsName();
    const int i = lookup();
    Symbol& g = entry(i);
    if (g.type != SymbolType::Undeclared) redefinedGlobal(i);
    g.type = SymbolType::Global;
    g.value = nextGlobal_++;
    declared(g, line());
    out.print("%s\n", reader_.token());
  }
}

// Translates the expression that begins with the current token and returns with its last token
// current. The cells come in the order of a descent: each operand's cells, then at the form's ")"
// the operand pairs from the last to the first, then the head's pair.
Cell Parser::parseExpression() {
  for (;;) {
    Cell e;
    if (is("(")) {
      forms_[static_cast<std::size_t>(depth_++)] = {NIL, -1, numOperands_, line()};
      next();
      Form& form = forms_[static_cast<std::size_t>(depth_ - 1)];
      form.head = parseName(Use::Head, &form.symbol);
      if (!readOperandOrClose(e)) continue;  // the token read begins the first operand
    } else if (isNumber(reader_.token())) {
      e = parseNumber();
    } else {
      e = parseName(Use::Operand);
    }
    // e is complete: it becomes an operand of the innermost open form, and each form that ends
    // right after it is complete in turn.
    do {
      if (depth_ == 0) return e;
      operands_[static_cast<std::size_t>(numOperands_++)] = e;
    } while (readOperandOrClose(e));
  }
}

// Reads the token after a form's head or after one of its operands. At ")" the innermost form ends
// and becomes e, and the result is true. Otherwise the token begins the next operand.
bool Parser::readOperandOrClose(Cell& e) {
  next();
  if (!is(")")) return false;
  e = closeForm();
  return true;
}

// Builds the innermost form's list from its operands.
Cell Parser::closeForm() {
  const Form form = forms_[static_cast<std::size_t>(--depth_)];
  if (warnings_.enabled()) checkOperands(form, numOperands_ - form.base);
  Cell list = NIL;
  while (numOperands_ > form.base)
    list = cons(operands_[static_cast<std::size_t>(--numOperands_)], list);
  return cons(form.head, list);
}

Cell Parser::parseNumber() {
  const char* text = reader_.token();
  const std::uint32_t value = toNumber(text);
  if (warnings_.enabled()) {
    if (text[0] == '-' && text[1] == '\0')
      warnings_.add(Warning::LoneMinus, line());
    else if (!fitsAtom(text))
      warnings_.add(Warning::NumberRange, line(), 0, reader_.tokenStart(), reader_.shownLength(),
                     static_cast<int>(value & VALUE_MASK));
  }
  return makeAtom(Opcode::Literal, static_cast<int>(value));
}

Cell Parser::parseName(Use use, int* symbol) {
  const bool bracket = bracketAsName();  // and nothing more is said of it
  const int i = lookup();
  if (symbol) *symbol = i;
  const Symbol& s = entry(i);
  if (use == Use::Operand && isKeyword(s.type) && !bracket)
    warnings_.add(Warning::OperatorAlone, line(), i);
  switch (s.type) {
    case SymbolType::Local:
      if (!bracket) checkForeignLocal(i);
      return makeAtom(Opcode::GetLocal, s.value);
    case SymbolType::Global:
      return makeAtom(Opcode::LoadGlobal, s.value);
    case SymbolType::Function:
      if (use == Use::Operand && !bracket && warnings_.enabled()) checkCall(i, 0, line());
      return makeAtom(Opcode::Call, i);  // the symbol index until resolution
    case SymbolType::Operator:
      return makeAtom(static_cast<Opcode>(s.value), 0);
    case SymbolType::VariableOperator:
      return parseVariableOperator(static_cast<VariableKeyword>(s.value), i);
    case SymbolType::Sys:
      return parseTrap();
    case SymbolType::Undeclared:
      if (!bracket) undeclared(i, use, 0);
      break;
  }
  return NIL;  // not declared (yet)
}

// set, setv and vec take the variable's name as part of one atom: a local or anything else.
Cell Parser::parseVariableOperator(VariableKeyword keyword, int keywordSymbol) {
  next();
  const bool bracket = bracketAsName();
  const int i = lookup();
  if (keyword == VariableKeyword::Let) {
    throw Error(line(), "unknow op")
        .note(line(), "let declares global variables, and only at the top level: (let NAME ...)");
  }
  const Symbol& v = entry(i);
  const bool local = v.type == SymbolType::Local;
  if (bracket) {
    // said already
  } else if (local) {
    checkForeignLocal(i);
  } else if (v.type == SymbolType::Undeclared) {
    undeclared(i, Use::Variable, keywordSymbol);
  } else if (v.type != SymbolType::Global) {
    warnings_.add(Warning::NotVariable, line(), i, v.value & VALUE_MASK, keywordSymbol);
  }
  switch (keyword) {
    case VariableKeyword::Set:
      return makeAtom(local ? Opcode::SetLocal : Opcode::StoreGlobal, v.value);
    case VariableKeyword::SetVector:
      return makeAtom(local ? Opcode::StoreLocalIndexed : Opcode::StoreGlobalIndexed, v.value);
    case VariableKeyword::Vector:
      return makeAtom(local ? Opcode::LoadLocalIndexed : Opcode::LoadGlobalIndexed, v.value);
    case VariableKeyword::Let:
      break;
  }
  return NIL;
}

// sys takes the trap number that follows it into its atom.
Cell Parser::parseTrap() {
  next();
  const char* text = reader_.token();
  const std::uint32_t value = toNumber(text);
  if (warnings_.enabled() && !bracketAsName() && !(isNumber(text) && fitsAtom(text))) {
    warnings_.add(isNumber(text) ? Warning::NumberRange : Warning::TrapNumber, line(), 0,
                   reader_.tokenStart(), reader_.shownLength(),
                   static_cast<int>(value & VALUE_MASK));
  }
  return makeAtom(Opcode::Sys, static_cast<int>(value));
}

// Functions and globals go into a.obj as fields separated by white space, so their names must be
// one such field: not empty (a token that begins with a NUL byte) and free of the carriage return,
// vertical tab and form feed that the reader of a.obj takes for white space.
void Parser::checkDeclaredName() const {
  const char* name = reader_.token();
  if (name[0] == '\0') throw Error(line(), "bad name").note(line(), "a NUL byte begins the name");
  const char* odd = std::strpbrk(name, "\r\v\f");
  if (!odd) return;
  const char* what = *odd == '\r' ? "carriage return" : *odd == '\v' ? "vertical tab" : "form feed";
  throw Error(line(), "bad name")
      .note(line(), "%s holds a %s, which a.obj cannot carry in a name", Shown(name).text(), what);
}

// A bracket where a name is due is taken for a name.
bool Parser::bracketAsName() {
  const char* t = reader_.token();
  if ((t[0] != '(' && t[0] != ')') || t[1] != '\0') return false;
  warnings_.add(Warning::BracketName, line(), 0, t[0]);
  return true;
}

// What the name meant before this definition makes it a function; nothing more is said of a
// bracket taken for the name.
void Parser::checkRedefinition(int i, bool bracket) {
  if (!warnings_.enabled()) return;
  const Symbol& s = entry(i);
  if (bracket)
    ;
  else if (s.type == SymbolType::Function)
    warnings_.add(Warning::Redefined, line(), i, s.definition);
  else if (s.type == SymbolType::Global)
    warnings_.add(Warning::GlobalRedefined, line(), i, s.line);
  else if (isKeyword(s.type))
    warnings_.add(Warning::KeywordRedefined, line(), i);
  // Whether this definition comes after main's, and so gets no code, depends on whether main is
  // defined again later.
  const int main = names_.find("main");
  if (main >= 0 && entry(main).type == SymbolType::Function)
    warnings_.add(Warning::AfterMain, line(), i, currentDefinition());
}

// A call of the function with this entry passes `arguments`. The function being read counts with
// the name lists it has read.
void Parser::checkCall(int i, int arguments, int at) {
  const Definition& d = defs_[static_cast<std::size_t>(numDefs_)];
  const bool current = topLevel_ == TopLevel::Definition && d.symbol == i;
  const int arity = current ? d.arity : entry(i).arity;
  const int variables = current ? d.variables : entry(i).variables;
  if (arguments != arity) warnings_.add(Warning::Arguments, at, i, arguments, arity, variables);
}

void Parser::checkOperands(const Form& form, int operands) {
  if (!isAtom(form.head)) return;  // the undeclared head has been reported
  const int op = atomOp(form.head);
  switch (static_cast<Opcode>(op)) {
    case Opcode::Call:
      checkCall(form.symbol, operands, form.line);
      return;
    case Opcode::GetLocal:
    case Opcode::LoadGlobal:
      if (operands > 0) warnings_.add(Warning::VariableHead, form.line, form.symbol, operands);
      return;
    default:
      break;
  }
  const OpcodeInfo* info = opcodeInfo(op);
  if (!info || info->operands.most == 0) return;
  const int trap = atomValue(form.head);
  if (operands > info->operands.most ||
      (operands < info->operands.least &&
       (static_cast<Opcode>(op) != Opcode::Sys || trap == 1 || trap == 2))) {
    // A sys that is no print trap leaves its operand unused: one missing is no loss.
    warnings_.add(Warning::Operands, form.line, form.symbol, operands, trap, op);
  }
}

// A local of another definition keeps its number, which here means a variable of this one.
void Parser::checkForeignLocal(int i) {
  const Symbol& s = entry(i);
  const int k = currentDefinition();
  if (topLevel_ == TopLevel::Definition && s.definition != k)
    warnings_.add(Warning::ForeignLocal, line(), i, s.definition, s.value, k);
}

void Parser::undeclared(int i, Use use, int keywordSymbol) {
  if (!warnings_.enabled()) return;
  const char* name = entry(i).name;
  if (name[0] == '\0') return;  // a NUL byte began it, and that is reported
  if (use == Use::Head && isNumber(name)) {
    warnings_.add(Warning::NumberHead, line());
    return;
  }
  warnings_.add(Warning::Undeclared, line(), i, static_cast<int>(use), keywordSymbol,
                 currentDefinition());
}

// The token where a top-level form is due is not "(".
void Parser::notAForm() const {
  Error e(line(), "expect %s", "(");
  if (oddCloser_ > 0) {
    const Definition& d = definition(oddCloser_);
    e.note(d.line, "the definition of %s that begins here took %s on line %d for its closing ')'",
           Shown(names_[d.symbol].name).text(),
           Shown(reader_.source() + closerStart_, closerLength_, true).text(), closerLine_);
  } else {
    e.note(line(), "a top-level form begins with '(', not with %s",
           Shown(reader_.source() + reader_.tokenStart(), reader_.shownLength(), true).text());
  }
  throw e;
}

// The source ends inside a form: the note says where the innermost one still open begins.
void Parser::unfinished() const {
  Error e(line(), "unexpected end of input");
  if (depth_ > 0) {
    e.note(forms_[static_cast<std::size_t>(depth_ - 1)].line,
           "the innermost form still open begins here");
  } else if (listLine_ > 0) {
    e.note(listLine_, "the name list still open begins here");
  } else if (topLevel_ == TopLevel::Definition) {
    const int f = defs_[static_cast<std::size_t>(numDefs_)].symbol;
    if (f >= 0)
      e.note(topLine_, "the definition of %s that begins here is still open",
             Shown(names_[f].name).text());
    else
      e.note(topLine_, "the definition that begins here is still open");
  } else if (topLevel_ == TopLevel::Let) {
    e.note(topLine_, "the let that begins here is still open");
  } else if (topLevel_ == TopLevel::Open) {
    e.note(topLine_, "the form that begins here is still open");
  }
  throw e;
}

// A name in a global declaration that already means something.
void Parser::redefinedGlobal(int i) const {
  Error e(line(), "redefine global var");
  const Symbol& g = names_[i];
  const Shown name(g.name);
  switch (g.type) {
    case SymbolType::Global:
      e.note(g.line, "%s is declared a global variable here", name.text());
      break;
    case SymbolType::Function:
      e.note(g.line, "%s is defined here as a function", name.text());
      break;
    case SymbolType::Local:
      e.note(g.line, "%s is declared here as a variable of %s", name.text(),
             Shown(names_[definition(g.definition).symbol].name).text());
      break;
    default:
      e.note(line(), "%s is a keyword", name.text());
      break;
  }
  throw e;
}

}  // namespace pelkc
