#include "compile/parser.h"

#include <cstdint>
#include <cstring>

#include "compile/brackets.h"
#include "compile/error.h"
#include "compile/text.h"

namespace pelkc {

using namespace pelk;

Parser::Parser(Reader& reader, SymbolTable& names, Heap& heap, Definitions& definitions,
               Checks& checks)
    : reader_(reader),
      names_(names),
      heap_(heap),
      definitions_(definitions),
      checks_(checks),
      printer_(heap.cells.data(), Dialect::FrontEnd) {}

void Parser::parse(Out& out, Trace* trace) {
  trace_ = trace;
  if (trace_) {
    trace_->pairs.assign(static_cast<std::size_t>(Heap::LAST_PAIR / 2 + 1), SourceRange{});
    operandRanges_.resize(SOURCE_BUFFER);
  }
  read();
  while (reader_.token()[0] != END_MARKER) {
    if (!reader_.isOpen()) notAForm();
    topOpen_ = reader_.spot();
    wrongCloser_ = 0;
    topLevel_ = TopLevel::Open;
    next();
    if (is(DEFINITION_WORD)) {
      const Symbol& f = entry(parseDefinition());
      out.append(f.name, "\n");
      printer_.print(out, f.value);
      out.put("\n");
      if (trace_) traceList(f.value);
    } else if (is("let")) {
      topLevel_ = TopLevel::Let;
      parseLet(out);
    } else {
      throw Error(line(), "unknown keyword")
          .at(reader_.spot())
          .explain("a top-level form is (def NAME PARAMETERS LOCALS BODY) or (let NAME ...), "
                   "not (%s ...)", Printable(reader_.token()).text());
    }
    topLevel_ = TopLevel::None;
    read();
  }
  if (!reader_.atEnd()) checks_.endByte();
  if (trace_) trace_->pairs.resize(static_cast<std::size_t>(heap_.heapEnd / 2));
}

// The next token, and what it holds that the checks are told of.
void Parser::read() {
  if (!reader_.tokenise()) unusualToken(false);
}

// A token that is still due: the end of the source here leaves a form unfinished. The steps of
// a plain token are inlined here (reader.h); the loop over an expression calls this: with them
// inlined into the loop as well, it measured slower.
void Parser::next() {
  if (!reader_.tokenise()) unusualToken(true);
}

// The end of the source, or a token that holds odd bytes.
void Parser::unusualToken(bool due) {
  if (reader_.oddBytes()) checks_.oddBytes();
  if (due && reader_.atEnd()) unfinished();
}

bool Parser::is(const char* text) const { return std::strcmp(reader_.token(), text) == 0; }

// A bracket where a name is due is taken for a name.
bool Parser::bracketAsName() {
  if (!reader_.isBracket()) return false;
  checks_.bracketAsName();
  return true;
}

int Parser::lookup() {
  const int i = names_.installField(reader_.token());
  if (i < 0) tableFull();
  return i;
}

Cell Parser::cons(Cell head, Cell tail) {
  if (!heap_.hasRoom()) heapFull();
  return heap_.cons(head, tail);
}

// The errors of the functions that run for every token stand apart, so that those stay small.
void Parser::tableFull() const {
  throw Error(line(), "symtab overflow")
      .at(reader_.spot())
      .explain("a program has at most %d names of its own, counting every name it uses",
               SymbolTable::CAPACITY - KEYWORD_COUNT);
}

void Parser::letInsideDefinition(const Spot& at) const {
  throw Error(line(), "unknow op")
      .at(at)
      .explain("let declares global variables, and only at the top level: (let NAME ...)");
}

void Parser::heapFull() const {
  throw Error(line(), "out of memory")
      .at(reader_.spot())
      .explain("the cell heap holds %d pairs, and the program needs more", Heap::MAX_PAIRS);
}

// Records a declaration of the entry: where it stands, and what the name first became.
inline void Parser::declared(int i, const Spot& at) {
  Declaration& d = names_.declaration(i);
  d.latest = at;
  if (d.firstType == SymbolType::Undeclared) {
    d.firstType = entry(i).type;
    d.first = at;
  }
}

int Parser::parseDefinition() {
  topLevel_ = TopLevel::Definition;
  const int k = definitions_.current();
  Definition& d = definitions_.begin(topOpen_, heap_.heapEnd);
  next();
  checkDeclaredName();
  const bool bracket = bracketAsName();
  const int i = lookup();
  d.name = reader_.spot();
  checks_.definitionNamed(i, bracket);
  d.symbol = i;
  Symbol& f = entry(i);
  f.type = SymbolType::Function;
  f.definition = k;
  declared(i, d.name);
  declared_ = 0;
  parseNameList(false);
  d.arity = declared_;
  parseNameList(true);
  d.variables = declared_;
  next();
  Cell e = parseExpression();
  const Spot body = trace_ ? reader_.spot() : Spot{};  // its last token, unless it is a form
  next();  // closes the definition; any token is accepted there
  const Spot closer = reader_.spot();
  if (!reader_.isClose()) {
    checks_.wrongCloser();
    wrongCloser_ = k;
    wrongCloserToken_ = closer;
  }
  if (isAtom(e)) {
    e = cons(e, NIL);
    if (trace_) trace_->pairs[static_cast<std::size_t>(e / 2)] = rangeOf(body, body);
  }
  const Cell fun = makeAtom(Opcode::Function, funValue(d.arity, d.variables));
  const Cell second = cons(e, NIL);
  f.value = cons(fun, second);
  d.list = f.value;
  if (trace_) {
    tracePair(second, d.open, closer);
    tracePair(f.value, d.open, closer);
  }
  definitions_.finish();
  return i;
}

// A parameter or local list: one name alone, or "(" names ")".
void Parser::parseNameList(bool locals) {
  next();
  if (!reader_.isOpen()) {
    declareVariable(locals);
    return;
  }
  listOpen_ = reader_.spot();
  for (next(); !reader_.isClose(); next()) declareVariable(locals);
  listOpen_ = {};
}

// The name becomes the next variable of the definition being read, whatever it was before.
void Parser::declareVariable(bool local) {
  const bool bracket = bracketAsName();
  const int i = lookup();
  Symbol& s = entry(i);
  if (!bracket) checks_.variableDeclared(i, local);
  s.type = SymbolType::Local;
  s.value = ++declared_;
  s.definition = definitions_.current();
  declared(i, reader_.spot());
}

void Parser::parseLet(Out& out) {
  for (next(); !reader_.isClose(); next()) {
    checkDeclaredName();
    bracketAsName();
    const int i = lookup();
    Symbol& g = entry(i);
    if (g.type != SymbolType::Undeclared) redefinedGlobal(i);
    g.type = SymbolType::Global;
    g.value = nextGlobal_++;
    declared(i, reader_.spot());
    out.append(reader_.token(), "\n");
    if (trace_) ++linesPrinted_;
  }
}

// Translates the expression that begins with the current token and returns with its last token
// current. The cells come in the order of a descent: each operand's cells, then at the form's ")"
// the operand pairs from the last to the first, then the head's pair. What it does for each name
// and each ")" (parseName, readOperandOrClose, closeForm) is inlined here: as calls of their own,
// they saved and restored up to six registers every time. It comes in two copies, one that
// records the trace and one that does not, so that a run without a trace tests for none.
Cell Parser::parseExpression() { return trace_ ? expression<true>() : expression<false>(); }

template <bool TRACING>
Cell Parser::expression() {
  for (;;) {
    Cell e;
    Spot first{};
    if (reader_.isOpen()) {
      // Its head and entry are written once they are read: until then, only its place is read
      // (the message of an unfinished source).
      Form& form = forms_[static_cast<std::size_t>(depth_++)];
      form.base = numOperands_;
      form.open = reader_.spot();
      next();
      form.head = parseName(Use::Head, &form.symbol);
      if (!readOperandOrClose<TRACING>(e)) continue;  // the token read begins the first operand
    } else {
      if (TRACING) first = reader_.spot();
      e = isNumber(reader_.token()) ? parseNumber() : parseName(Use::Operand);
      if (TRACING) closedRange_ = rangeOf(first, reader_.spot());
    }
    // e is complete: it becomes an operand of the innermost open form, and each form that ends
    // right after it is complete in turn.
    do {
      if (depth_ == 0) return e;
      if (TRACING) operandRanges_[static_cast<std::size_t>(numOperands_)] = closedRange_;
      operands_[static_cast<std::size_t>(numOperands_++)] = e;
    } while (readOperandOrClose<TRACING>(e));
  }
}

// Reads the token after a form's head or after one of its operands. At ")" the innermost form ends
// and becomes e, and the result is true. Otherwise the token begins the next operand.
template <bool TRACING>
[[gnu::always_inline]] inline bool Parser::readOperandOrClose(Cell& e) {
  next();
  if (!reader_.isClose()) return false;
  e = closeForm<TRACING>();
  return true;
}

// Builds the innermost form's list from its operands.
template <bool TRACING>
[[gnu::always_inline]] inline Cell Parser::closeForm() {
  const Form& form = forms_[static_cast<std::size_t>(--depth_)];  // read in place, not copied
  const int count = numOperands_ - form.base;
  checks_.formClosed(form.head, form.symbol, form.open, count);
  if (!heap_.hasRoom(count + 1)) heapFull();
  const Cell list = heap_.list(&operands_[static_cast<std::size_t>(form.base)], count, NIL);
  numOperands_ = form.base;
  if (TRACING) {
    // The first operand's pair, the list, was handed out last: operand k's lies k pairs before.
    for (int k = 0; k < count; ++k)
      trace_->pairs[static_cast<std::size_t>(list / 2 - k)] =
          operandRanges_[static_cast<std::size_t>(form.base + k)];
  }
  const Cell head = heap_.cons(form.head, list);
  if (TRACING) {
    closedRange_ = rangeOf(form.open, reader_.spot());
    trace_->pairs[static_cast<std::size_t>(head / 2)] = closedRange_;
  }
  return head;
}

Cell Parser::parseNumber() {
  const char* text = reader_.token();
  const std::uint32_t value = toNumber(text);
  checks_.number(text, value);
  return makeAtom(Opcode::Literal, static_cast<int>(value));
}

namespace {

// The opcodes of set, setv and vec, in the order of their keyword values, on a local and on
// anything else (a global).
struct VariableOpcodes {
  Opcode local;
  Opcode global;
};
constexpr VariableOpcodes VARIABLE_OPCODES[] = {
    {Opcode::SetLocal, Opcode::StoreGlobal},                // set
    {Opcode::StoreLocalIndexed, Opcode::StoreGlobalIndexed},  // setv
    {Opcode::LoadLocalIndexed, Opcode::LoadGlobalIndexed},    // vec
};
static_assert(number(VariableKeyword::SetVector) == number(VariableKeyword::Set) + 1 &&
              number(VariableKeyword::Vector) == number(VariableKeyword::Set) + 2 &&
              number(VariableKeyword::Let) == number(VariableKeyword::Set) + 3);

}  // namespace

[[gnu::always_inline]] inline Cell Parser::parseName(Use use, int* symbol) {
  const bool bracket = bracketAsName();  // and nothing more is said of it
  const int i = lookup();
  if (symbol) *symbol = i;
  const Symbol& s = entry(i);
  if (!bracket) checks_.nameRead(i, use);
  switch (s.type) {
    case SymbolType::Local:
      return makeAtom(Opcode::GetLocal, s.value);
    case SymbolType::Global:
      return makeAtom(Opcode::LoadGlobal, s.value);
    case SymbolType::Function:
      return makeAtom(Opcode::Call, i);  // the symbol index until resolution
    case SymbolType::Operator:
      return makeAtom(static_cast<Opcode>(s.value), 0);
    case SymbolType::VariableOperator:
      return parseVariableOperator(static_cast<VariableKeyword>(s.value), i);
    case SymbolType::Sys:
      return parseTrap();
    case SymbolType::Undeclared:
      break;
  }
  return NIL;  // not declared (yet)
}

// set, setv and vec take the variable's name as part of one atom: a local or anything else.
Cell Parser::parseVariableOperator(VariableKeyword keyword, int keywordSymbol) {
  const bool let = keyword == VariableKeyword::Let;
  const Spot at = let ? reader_.spot() : Spot{};  // only an error names it
  next();
  const bool bracket = bracketAsName();
  const int i = lookup();
  if (let) letInsideDefinition(at);  // so that the table below is read for set, setv and vec alone
  if (!bracket) checks_.variableNamed(keywordSymbol, i);
  const Symbol& v = entry(i);
  const VariableOpcodes& ops = VARIABLE_OPCODES[static_cast<std::size_t>(
      number(keyword) - number(VariableKeyword::Set))];
  return makeAtom(v.type == SymbolType::Local ? ops.local : ops.global, v.value);
}

// sys takes the trap number that follows it into its atom.
Cell Parser::parseTrap() {
  next();
  const char* text = reader_.token();
  const std::uint32_t value = toNumber(text);
  if (checks_.on() && !bracketAsName()) checks_.trapNumber(text, value);
  return makeAtom(Opcode::Sys, static_cast<int>(value));
}

// Functions and globals go into a.obj as fields separated by white space, so their names must be
// one such field: not empty (a token that begins with a NUL byte) and free of the carriage return,
// vertical tab and form feed that the reader of a.obj takes for white space.
void Parser::checkDeclaredName() const {
  const char* name = reader_.token();
  if (name[0] == '\0')
    throw Error(line(), "bad name").at(reader_.spot()).explain("a NUL byte begins the name");
  const char* odd = std::strpbrk(name, "\r\v\f");
  if (!odd) return;
  const char* what = *odd == '\r' ? "carriage return" : *odd == '\v' ? "vertical tab" : "form feed";
  throw Error(line(), "bad name")
      .at(reader_.spot())
      .explain("%s holds a %s, which a.obj cannot carry in a name", Printable(name).text(), what);
}

// The token where a top-level form is due is not "(".
void Parser::notAForm() const {
  const Spot at = reader_.spot();
  Error e(line(), "expect (");
  e.at(at).explain("a top-level form begins with '(', not with %s",
                   Printable(reader_.source() + at.offset, at.length, true).text());
  if (wrongCloser_ > 0) {
    const Definition& d = definitions_[wrongCloser_];
    explainWrongCloser(reader_, d.open, wrongCloserToken_, Printable(names_[d.symbol].name).text(),
                       e);
  } else if (reader_.isClose()) {
    explainExtraCloser(reader_, topOpen_, e);
  }
  throw e;
}

// The source ends inside a form: the error points at the innermost "(" still open, and the
// layout of the lines at the form that most likely lacks its ")".
void Parser::unfinished() const {
  Error e(line(), "unexpected end of input");
  int open = depth_;  // the brackets still open
  if (listOpen_.line > 0) ++open;
  if (topLevel_ != TopLevel::None) ++open;
  // Each place is a form's: its extent on its first line.
  auto form = [](Spot s) {
    s.length = 0;
    return s;
  };
  if (depth_ > 0) {
    e.at(form(forms_[static_cast<std::size_t>(depth_ - 1)].open))
        .explain("the form that begins here is never closed");
  } else if (listOpen_.line > 0) {
    e.at(form(listOpen_)).explain("the name list that begins here is never closed");
  } else if (topLevel_ == TopLevel::Definition && definitions_.being().symbol >= 0) {
    e.at(form(topOpen_)).explain("the definition of %s that begins here is never closed",
                           Printable(names_[definitions_.being().symbol].name).text());
  } else if (topLevel_ == TopLevel::Definition) {
    e.at(form(topOpen_)).explain("the definition that begins here is never closed");
  } else if (topLevel_ == TopLevel::Let) {
    e.at(form(topOpen_)).explain("the let that begins here is never closed");
  } else {
    e.at(form(topOpen_)).explain("the form that begins here is never closed");
  }
  if (open > 1 && topOpen_.offset != e.place().offset) {
    if (topLevel_ == TopLevel::Definition && definitions_.being().symbol >= 0)
      e.note(form(topOpen_), "the definition of %s that begins here is still open too",
             Printable(names_[definitions_.being().symbol].name).text());
    else
      e.note(form(topOpen_), "the top-level form that begins here is still open too");
  }
  explainUnclosed(reader_, topOpen_, e);
  Spot end = reader_.endOfText();
  e.note(end, "%s", open > 1 ? formatted("the source ends here, with %d brackets still open",
                                          open).c_str()
                             : "the source ends here");
  throw e;
}

// A name in a global declaration that already means something.
void Parser::redefinedGlobal(int i) const {
  Error e(line(), "redefine global var");
  e.at(reader_.spot()).fix("give the global another name");
  const Symbol& g = names_[i];
  const Printable name(g.name);
  switch (g.type) {
    case SymbolType::Global:
      e.explain("%s is a global variable already", name.text())
          .note(names_.declaration(i).latest, "%s is declared a global variable here", name.text());
      break;
    case SymbolType::Function:
      e.explain("%s is a function", name.text())
          .note(names_.declaration(i).latest, "%s is defined here as a function", name.text());
      break;
    case SymbolType::Local:
      e.explain("%s is a parameter or local", name.text())
          .note(names_.declaration(i).latest, "%s is declared here as a variable of %s", name.text(),
                Printable(names_[definitions_[g.definition].symbol].name).text());
      break;
    default:
      e.explain("%s is a keyword", name.text());
      break;
  }
  throw e;
}

void Parser::tracePair(Cell pair, const Spot& first, const Spot& last) {
  trace_->pairs[static_cast<std::size_t>(pair / 2)] = rangeOf(first, last);
}

// The pieces of the list just printed, on the line after its function's name.
void Parser::traceList(Cell list) {
  linesPrinted_ += 2;
  trace_->printed.push_back({linesPrinted_ - 1, listPieces(heap_, printer_, list)});
}

}  // namespace pelkc
