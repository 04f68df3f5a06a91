#include "compile/parser.h"

#include <cstdio>
#include <cstring>

#include "compile/error.h"

namespace pelkc {

using namespace pelk;

Parser::Parser(Reader& reader, SymbolTable& names, Heap& heap)
    : reader_(reader), names_(names), heap_(heap), printer_(heap.heap.data(), Dialect::FrontEnd) {}

std::span<const Definition> Parser::definitions() const {
  return std::span<const Definition>(defs_.data(), static_cast<std::size_t>(numDefs_));
}

// A token that is still due: the end of the source here leaves a form unfinished.
void Parser::next() {
  reader_.tokenise();
  if (reader_.atEnd()) error("unexpected end of input");
}

bool Parser::is(const char* text) const { return std::strcmp(reader_.token(), text) == 0; }

void Parser::expect(const char* text) const {
  if (is(text)) return;
  char message[80];
  std::snprintf(message, sizeof message, "expect %s", text);
  error(message);
}

void Parser::parse(Out& out) {
  reader_.tokenise();
  while (reader_.token()[0] != EOF_CHAR) {
    expect("(");
    next();
    if (is("def")) {
      const symrec& f = entry(parseDef());
      out.print("%s\n", f.name);
      printer_.prList(out, f.val);
      out.put("\n");
    } else if (is("let")) {
      parseLet(out);
    } else {
      error("unknown keyword");
    }
    reader_.tokenise();
  }
}

// Functions and globals go into a.obj as fields separated by white space, so their names must be
// one such field: not empty (a token that begins with a NUL byte) and free of the carriage return,
// vertical tab and form feed that the reader of a.obj takes for white space.
void Parser::declaredName() const {
  const char* name = reader_.token();
  if (name[0] == '\0' || std::strpbrk(name, "\r\v\f") != nullptr) error("bad name");
}

int Parser::parseDef() {
  next();
  declaredName();
  const int i = names_.install(reader_.token());
  entry(i).type = SymbolType::Function;
  names_.numLocal = 0;
  const int first = heap_.heapFree;
  parseNL();
  const int arity = names_.numLocal;
  parseNL();
  const int lv = names_.numLocal;
  next();
  Cell e = parseExp();
  next();  // closes the definition; any token is accepted there
  if (isAtom(e)) e = heap_.cons(e, NIL);
  symrec& f = entry(i);
  f.arity = arity;
  f.lv = lv;
  const Cell fun = makeAtom(Opcode::Function, funValue(arity, lv));
  const Cell second = heap_.cons(e, NIL);
  f.val = heap_.cons(fun, second);
  defs_[numDefs_++] = {first, f.val};
  return i;
}

// A parameter or local list: one name alone, or "(" names ")".
void Parser::parseNL() {
  next();
  if (!is("(")) {
    names_.installLocal(reader_.token());
    return;
  }
  for (next(); !is(")"); next()) names_.installLocal(reader_.token());
}

void Parser::parseLet(Out& out) {
  for (next(); !is(")"); next()) {
    declaredName();
    symrec& g = entry(names_.install(reader_.token()));
    if (g.type != SymbolType::Undeclared) error("redefine global var");
    g.type = SymbolType::Global;
    g.val = names_.DP++;
    out.print("%s\n", reader_.token());
  }
}

// Translates the expression that begins with the current token and returns with its last token
// current. The cells come in the order of a descent: each operand's cells, then at the form's ")"
// the operand pairs from the last to the first, then the head's pair.
Cell Parser::parseExp() {
  for (;;) {
    Cell e;
    if (is("(")) {
      next();
      const Cell head = parseName();
      forms_[depth_++] = {head, numOperands_};
      if (!parseEL(e)) continue;  // the token read begins the first operand
    } else if (isNumber(reader_.token())) {
      e = makeAtom(Opcode::Literal, static_cast<int>(toNumber(reader_.token())));
    } else {
      e = parseName();
    }
    // e is complete: it becomes an operand of the innermost open form, and each form that ends
    // right after it is complete in turn.
    do {
      if (depth_ == 0) return e;
      operands_[numOperands_++] = e;
    } while (parseEL(e));
  }
}

// Reads the token after a form's head or after one of its operands. At ")" the innermost form ends:
// its list is built and becomes e, and the result is true. Otherwise the token begins the next
// operand.
bool Parser::parseEL(Cell& e) {
  next();
  if (!is(")")) return false;
  const Form form = forms_[--depth_];
  Cell list = NIL;
  while (numOperands_ > form.base) list = heap_.cons(operands_[--numOperands_], list);
  e = heap_.cons(form.head, list);
  return true;
}

Cell Parser::parseName() {
  const int i = names_.install(reader_.token());
  const symrec& s = entry(i);
  switch (s.type) {
    case SymbolType::Local:
      return makeAtom(Opcode::GetLocal, s.val);
    case SymbolType::Global:
      return makeAtom(Opcode::LoadGlobal, s.val);
    case SymbolType::Function:
      return makeAtom(Opcode::Call, i);  // the symbol index until resolution
    case SymbolType::Operator:
      return makeAtom(static_cast<Opcode>(s.val), 0);
    case SymbolType::VariableOperator:
      return parseVarOp(static_cast<VariableKeyword>(s.val));
    case SymbolType::Sys:
      next();
      return makeAtom(Opcode::Sys, static_cast<int>(toNumber(reader_.token())));
    case SymbolType::Undeclared:
      break;
  }
  return NIL;  // not declared (yet)
}

// set, setv and vec take the variable's name as part of one atom: a local or anything else.
Cell Parser::parseVarOp(VariableKeyword keyword) {
  next();
  const symrec& v = entry(names_.install(reader_.token()));
  const bool local = v.type == SymbolType::Local;
  switch (keyword) {
    case VariableKeyword::Set:
      return makeAtom(local ? Opcode::SetLocal : Opcode::StoreGlobal, v.val);
    case VariableKeyword::SetVector:
      return makeAtom(local ? Opcode::StoreLocalIndexed : Opcode::StoreGlobalIndexed, v.val);
    case VariableKeyword::Vector:
      return makeAtom(local ? Opcode::LoadLocalIndexed : Opcode::LoadGlobalIndexed, v.val);
    case VariableKeyword::Let:
      break;
  }
  error("unknow op");
}

}  // namespace pelkc
