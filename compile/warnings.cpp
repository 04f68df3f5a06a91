/*
 * Turns the events recorded while a source was read into warning lines on the error output. The
 * judging waits until reading has stopped, so an early event is worded by what the name table and
 * the definitions hold by then. Events go in their recorded order through one Judge, which picks
 * the words by kind and may drop an event. It builds each text in a single buffer, so a text has
 * to be printed before the next is asked for. Past a fixed number, warnings are only counted, and
 * one closing note reports them.
 */
#include "compile/warnings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/out.h"
#include "compile/parser.h"
#include "compile/symtab.h"

namespace pelkc {

using namespace pelk;

Shown::Shown(const char* text, int length, bool quoted) {
  char* o = text_;
  if (quoted) *o++ = '\'';
  // A token may be longer than NAME_FIELD; the bytes past that are dropped without a mark.
  for (int k = 0; k < length && k < NAME_FIELD; ++k) {
    // Where char is signed, a byte such as 0xC3 would be negative, pass the test against ' ' and
    // index hex out of its range. As unsigned it is 195 and is copied unchanged.
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c == '\r') {
      *o++ = '\\';
      *o++ = 'r';
    } else if (c < ' ' || c == 127) {
      // Two digits, high half first: a tab (9) gives \x09, and 127 gives \x7f.
      constexpr char hex[] = "0123456789abcdef";
      *o++ = '\\';
      *o++ = 'x';
      *o++ = hex[c >> 4];
      *o++ = hex[c & 15];
    } else {
      *o++ = static_cast<char>(c);
    }
  }
  if (quoted) *o++ = '\'';
  *o = '\0';
}

Shown::Shown(const char* name) : Shown(name, static_cast<int>(std::strlen(name))) {}

namespace {

const char* plural(int n, const char* one, const char* many) { return n == 1 ? one : many; }

// Whether one character put in, taken out or changed, or two neighbours swapped, turn a into b.
bool oneEditApart(const char* a, const char* b) {
  std::size_t la = std::strlen(a), lb = std::strlen(b);
  // From here on a is the longer one, so a missing and an extra character are one case.
  if (la < lb) {
    std::swap(a, b);
    std::swap(la, lb);
  }
  if (la - lb > 1) return false;
  std::size_t k = 0;
  while (k < lb && a[k] == b[k]) ++k;
  // b is all of a or its beginning. Equal strings are no edit apart; otherwise a has just one
  // character more.
  if (k == lb) return la != lb;
  // Skips the extra character of a: for "print" and "prnt" k is 2, and "nt" is left of both.
  if (la != lb) return std::strcmp(a + k + 1, b + k) == 0;
  if (std::strcmp(a + k + 1, b + k + 1) == 0) return true;
  // For "mian" and "main" k is 1, the two middle letters match crosswise and "n" is left of both.
  // When k is the last character, b[k + 1] is the NUL and the first test fails, so nothing past
  // the end is read.
  return a[k] == b[k + 1] && a[k + 1] == b[k] && std::strcmp(a + k + 2, b + k + 2) == 0;
}

bool isKeyword(SymbolType t) {
  return t == SymbolType::Operator || t == SymbolType::VariableOperator || t == SymbolType::Sys;
}

// Judges the events on what the run has read, and writes each warning's text.
class Judge {
 public:
  // Only references are held: the table, the parser and the reader must outlive the Judge, and the
  // reader's source must still be there for tokens to be quoted from it.
  Judge(const SymbolTable& names, const Parser& parser, const Reader& reader)
      : names_(names), parser_(parser), reader_(reader) {}

  // The warning's text, or nullptr when the event turns out to need none.
  const char* text(const Event& e, bool finished);
  // The warning about main at the end of a source read in full, or nullptr.
  const char* mainText();

 private:
  // keep copies the text while the temporary Shown still exists; the pointer returned is into
  // store_.
  const char* name(int symbol) { return keep(Shown(names_[symbol].name).text()); }
  const char* functionOf(int definition) { return name(parser_.definition(definition).symbol); }
  const char* token(const Event& e) {
    return keep(Shown(reader_.source() + e.a, e.b, true).text());
  }
  // Names and tokens are kept for the text being written; each text starts the store anew.
  const char* keep(const char* s);
  // The hidden this is argument 1, so the format is argument 2 and its values start at 3.
  const char* write(const char* format, ...) __attribute__((format(printf, 2, 3)));

  const char* undeclared(const Event& e);
  const char* suggestion(const Event& e);
  const char* operands(const Event& e);
  const char* arguments(const Event& e);
  const char* takeover(const Event& e);
  bool globalExists(int number) const;

  const SymbolTable& names_;
  const Parser& parser_;
  const Reader& reader_;
  char text_[1024];
  // A ring of four: a fifth piece kept for the same text would overwrite the first before write
  // has used it.
  char store_[4][NAME_FIELD * 4 + 64];
  int stored_ = 0;
};

const char* Judge::keep(const char* s) {
  char* to = store_[stored_++ % 4];
  std::snprintf(to, sizeof store_[0], "%s", s);
  return to;
}

const char* Judge::write(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  vformat(text_, sizeof text_, format, args);
  va_end(args);
  // Reset only after formatting, since the arguments may point into store_.
  stored_ = 0;
  return text_;
}

// What a, b and c of an event mean depends on its kind: a definition's number, a line, a count, a
// place in the source or a character. Each case must read them as the event was recorded.
const char* Judge::text(const Event& e, bool finished) {
  switch (e.kind) {
    case Warning::CarriageReturn:
      return e.a ? write("the source has carriage returns: its lines end in CR LF, and each "
                         "carriage return is read as part of a token")
                 : write("a carriage return is no blank: it is read as part of a token");
    case Warning::NulByte:
      return write("a NUL byte here begins a token that reads as empty: the characters after "
                   "it, up to the next blank or bracket, are lost");
    case Warning::EndByte:
      return write("a byte 127 here ends the source: the rest of it is not read");
    case Warning::Undeclared:
      return undeclared(e);
    case Warning::BracketName:
      return write("'%c' is taken for a name here, so the brackets pair differently from how "
                   "they are written", e.a);
    case Warning::NumberHead:
      return write("a form cannot begin with a number: the form is left out");
    // a is the definition that owns the variable, b the variable's number there, c the definition
    // in which the name stands. Only the number counts in the translation: number 2 in a function
    // of 3 variables hits one of them, number 4 hits none.
    case Warning::ForeignLocal: {
      const Definition& here = parser_.definition(e.c);
      const char* owner = functionOf(e.a);
      const int line = parser_.definition(e.a).line;
      const char* function = functionOf(e.c);
      if (e.b <= here.variables) {
        return write("%s is a variable of %s (line %d), not of %s: here it stands for %s's "
                     "parameter or local number %d", name(e.symbol), owner, line, function,
                     function, e.b);
      }
      return write("%s is a variable of %s (line %d), not of %s: here it stands for none of "
                   "%s's parameters and locals", name(e.symbol), owner, line, function, function);
    }
    case Warning::OperatorAlone:
      return write("%s is not at the head of a form: it is translated as a form with no "
                   "operands", name(e.symbol));
    case Warning::NotVariable:
      return write("%s is not a variable: %s then refers to the global G%d%s", name(e.symbol),
                   name(e.b), e.a, globalExists(e.a) ? "" : ", which does not exist");
    // a and b give the place and length of the number as written, c the value kept. 16777217, for
    // instance, is one more than 24 bits can count, and its low 24 bits are 1.
    case Warning::NumberRange:
      return write("%s is outside 0 to %d: it is kept as its low 24 bits, %d",
                   keep(Shown(reader_.source() + e.a, e.b).text()), VALUE_MASK, e.c);
    case Warning::LoneMinus:
      return write("- alone is read as the number 0");
    case Warning::TrapNumber:
      return write("sys takes a trap number, and %s is none: it is read as %d", token(e), e.c);
    case Warning::Operands:
      return operands(e);
    case Warning::Arguments:
      return arguments(e);
    case Warning::VariableHead:
      return write("%s is a variable, not a form or a function: %s left out", name(e.symbol),
                   plural(e.a, "its operand is", "its operands are"));
    case Warning::Closer:
      return write("the definition of %s is closed by %s instead of ')': that token is taken as "
                   "its end", name(e.symbol), token(e));
    // The tail is added only when the earlier definition has parameters; without them there are no
    // slots for it to misread.
    case Warning::Redefined: {
      const Definition& earlier = parser_.definition(e.a);
      return write("%s is defined again (earlier at line %d): every call, earlier ones too, goes "
                   "to the last definition%s", name(e.symbol), earlier.line,
                   earlier.arity > 0 ? ", and the earlier one reads its parameters from slots "
                                       "that are not laid out" : "");
    }
    case Warning::GlobalRedefined:
      return write("%s is a global variable (line %d): this definition makes it a function, and "
                   "a.obj no longer lists the global", name(e.symbol), e.a);
    case Warning::KeywordRedefined:
      return write("%s is a keyword: this definition makes it a function from here on, which "
                   "a.obj does not list", name(e.symbol));
    case Warning::Takeover:
      return takeover(e);
    case Warning::AfterMain: {
      // As long as the source is not read to its end, which definition of main counts is still
      // open, so nothing is said.
      if (!finished) return nullptr;
      const int main = names_.find("main");
      if (main < 0 || names_[main].type != SymbolType::Function) return nullptr;
      // Function lists are compared by cell index, a later definition having the higher one. The
      // equal case is main itself, which is not after main.
      if (parser_.definition(e.a).list <= names_[main].value) return nullptr;
      return write("%s is defined after main: no code is generated for it", name(e.symbol));
    }
  }
  return nullptr;
}

const char* Judge::mainText() {
  const int main = names_.find("main");
  // A name not in the table is treated like one never declared; both end in the default text, as
  // does main in any other role.
  const SymbolType type = main < 0 ? SymbolType::Undeclared : names_[main].type;
  switch (type) {
    case SymbolType::Function:
      return nullptr;
    case SymbolType::Global:
      return write("main is a global variable, not a function: no code is generated");
    case SymbolType::Local:
      return write("main is a parameter or local, not a function: no code is generated");
    default:
      return write("the source defines no main: no code is generated");
  }
}

// The text for a name that was not declared where it stands: whether it is declared later at all,
// and what its translation loses.
const char* Judge::undeclared(const Event& e) {
  const Symbol& s = names_[e.symbol];
  // For this kind a holds the Use: at the head of a form, as an operand, or as the variable of a
  // keyword.
  const Use use = static_cast<Use>(e.a);
  const char* consequence = use == Use::Operand ? "it is left out" : "the form is left out";
  // Declared outside the if because consequence may point to it until the final write has copied
  // it.
  char variable[NAME_FIELD * 4 + 64];
  if (use == Use::Variable) {
    format(variable, sizeof variable, "%s then refers to G0, a global that does not exist",
           name(e.b));
    consequence = variable;
  }
  const char* n = name(e.symbol);
  // Still undeclared after all that was read, so there is no later line to name, and a similar
  // name is looked for instead.
  if (s.firstType == SymbolType::Undeclared) {
    const char* hint = suggestion(e);
    if (use == Use::Head)
      return write("%s is neither a form nor a declared function%s: %s", n, hint, consequence);
    return write("%s is not declared%s: %s", n, hint, consequence);
  }
  const bool function = s.firstType == SymbolType::Function;
  // Only a name first declared as a function is reported as a call; a global at the head of a form
  // gets the general text below.
  if (use == Use::Head && function) {
    return write("%s is called at line %d before its definition at line %d: the call is left out",
                 n, e.line, s.firstLine);
  }
  return write("%s is used at line %d before its %s at line %d: %s", n, e.line,
               function ? "definition" : "declaration", s.firstLine, consequence);
}

// " (did you mean NAME?)" for a name one edit away from one that fits where it stands: a function
// or a keyword at the head of a form, a global or a variable of the same definition elsewhere.
const char* Judge::suggestion(const Event& e) {
  const char* wrong = names_[e.symbol].name;
  // Among names of one or two characters nearly all are an edit or two apart, so a hint would say
  // little.
  if (std::strlen(wrong) < 3) return "";
  const Use use = static_cast<Use>(e.a);
  // The first fit in table order wins. The name itself cannot be offered, because equal strings
  // are not one edit apart.
  for (int i = 0; i < names_.size(); ++i) {
    const Symbol& s = names_[i];
    // Types are those held now, not those at the event's line, so a function defined further down
    // can be suggested as well.
    const bool fits = use == Use::Head
                          ? s.type == SymbolType::Function || isKeyword(s.type)
                          : s.type == SymbolType::Global ||
                                (s.type == SymbolType::Local && s.definition == e.c);
    if (fits && oneEditApart(wrong, s.name)) {
      char hint[NAME_FIELD * 4 + 32];
      format(hint, sizeof hint, " (did you mean %s?)", Shown(s.name).text());
      // hint is a local buffer, so its text has to move to the store before the return.
      return keep(hint);
    }
  }
  return "";
}

const char* Judge::operands(const Event& e) {
  const OpcodeInfo* info = opcodeInfo(e.c);
  const Operands takes = info->operands;
  const SymbolType keyword = names_[e.symbol].type;
  const char* after = keyword == SymbolType::VariableOperator ? " after its variable"
                      : keyword == SymbolType::Sys            ? " after its trap number"
                                                              : "";
  char count[32];
  if (takes.least == takes.most)
    format(count, sizeof count, "%d %s", takes.least, plural(takes.least, "operand", "operands"));
  else
    format(count, sizeof count, "%d or %d operands", takes.least, takes.most);
  // Expects a count outside the allowed range. With 1 or 2 operands allowed, a form with none
  // misses 1, counted from the least; a form with 4 has 2 extra, counted from the most.
  const int missing = takes.least - e.a;
  const char* consequence =
      missing > 0 ? plural(missing, "the missing one becomes r0", "the missing ones become r0")
                  : plural(e.a - takes.most, "the extra one is left out",
                           "the extra ones are left out");
  return write("%s takes %s%s, this form has %d: %s", name(e.symbol), count, after, e.a,
               consequence);
}

const char* Judge::arguments(const Event& e) {
  const char* f = name(e.symbol);
  const int passed = e.a, arity = e.b, variables = e.c;
  char consequence[NAME_FIELD * 4 + 64];
  // Expects passed and arity to differ, as equal counts would be worded as extra arguments.
  if (passed < arity) {
    format(consequence, sizeof consequence, "%s",
           plural(arity - passed, "the missing one keeps whatever its slot held last",
                  "the missing ones keep whatever their slots held last"));
  } else {
    // For an arity of 2 and 4 variables, a third argument goes to a slot the function has but does
    // not read as a parameter; with 5 passed, the text says it does not have the slots.
    const bool one = passed - arity == 1;
    format(consequence, sizeof consequence, "%s %s does not %s",
           one ? "the extra one goes to a slot" : "the extra ones go to slots", f,
           passed > variables ? "have" : "read");
  }
  return write("%s takes %d %s, this call passes %d: %s", f, arity,
               plural(arity, "argument", "arguments"), passed, consequence);
}

const char* Judge::takeover(const Event& e) {
  // a packs two facts: half of it is the Takeover, the remainder tells a local (1) from a
  // parameter (0). So 2 and 3 are the same takeover, of a parameter and of a local.
  const Takeover what = static_cast<Takeover>(e.a / 2);
  const char* role = e.a % 2 ? "local" : "parameter";
  const char* n = name(e.symbol);
  const char* function = functionOf(e.c);
  switch (what) {
    case Takeover::Function:
      return write("%s is a function (line %d): as a %s of %s it is a variable from here on, and "
                   "a.obj no longer lists the function", n, e.b, role, function);
    case Takeover::Global:
      return write("%s is a global variable (line %d): as a %s of %s it is a variable from here "
                   "on, and a.obj no longer lists the global", n, e.b, role, function);
    case Takeover::Keyword:
      return write("%s is a keyword: as a %s of %s it is a variable from here on, and no longer a "
                   "keyword", n, role, function);
    case Takeover::Duplicate:
      // Leaves the switch for the last text, the only one here that needs no role.
      break;
  }
  return write("%s is declared twice in %s: the name means the later one", n, function);
}

// Goes by the present types: a global whose name has since become a function or a variable no
// longer counts as existing.
bool Judge::globalExists(int number) const {
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].type == SymbolType::Global && names_[i].value == number) return true;
  return false;
}

}  // namespace

void printWarnings(Out& err, const char* file, const Warnings& warnings, const Context& context) {
  Judge judge(context.names, context.parser, context.reader);
  int shown = 0, unshown = 0, firstUnshown = 0;
  auto print = [&](int line, const char* text) {
    // An event that needs no warning uses up none of the MAX_SHOWN places and is not counted as
    // unshown.
    if (!text) return;
    if (shown < MAX_SHOWN) {
      err.print("%s:%d: warning: %s\n", file, line, text);
      ++shown;
    } else if (unshown++ == 0) {
      // Keeps the line of the first warning held back, where the closing note will point.
      firstUnshown = line;
    }
  };
  for (const Event& e : warnings.events()) print(e.line, judge.text(e, context.finished));
  // The check of main is not an event, so it has to ask for itself whether warnings are enabled.
  // It comes last, at the line the reader stopped on, and counts towards the limit like the
  // others.
  if (context.finished && warnings.enabled()) print(context.reader.line(), judge.mainText());
  if (unshown > 0) {
    err.print("%s:%d: note: %d more %s not shown, from here on\n", file, firstUnshown, unshown,
              plural(unshown, "warning is", "warnings are"));
  }
}

}  // namespace pelkc
