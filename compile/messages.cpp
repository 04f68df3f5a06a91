/*
 * Turns the recorded events, and the error that ends a run, into diagnostics for the Reporter.
 * reportWarnings() goes through the log and hands each event to the write() for its kind, which
 * fills one shared set of buffers through text(), fix() and note(); send() then makes a Diagnostic
 * of them. The buffers hold one message at a time, so it has to be sent before the next text().
 * Names and definitions are looked up when the warning is written, so they show what the reader
 * knew at the end of the run, while counts kept in an event show the moment it was recorded.
 */
#include "compile/messages.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "common/out.h"
#include "compile/brackets.h"
#include "compile/checks.h"
#include "compile/text.h"

namespace pelkc {

using namespace pelk;

namespace {

// Only exactly 1 takes the singular, so 0 reads "0 arguments".
const char* plural(int n, const char* one, const char* many) { return n == 1 ? one : many; }

// Whether one character put in, taken out or changed, or two neighbours swapped, turn a into b.
bool oneEditApart(const char* a, const char* b) {
  // From here on a is the longer name or of equal length, so a character put in and one taken out
  // are the same case: a has one more than b.
  std::size_t la = std::strlen(a), lb = std::strlen(b);
  if (la < lb) {
    std::swap(a, b);
    std::swap(la, lb);
  }
  // The lengths are unsigned; the swap above keeps this difference from wrapping around.
  if (la - lb > 1) return false;
  std::size_t k = 0;
  while (k < lb && a[k] == b[k]) ++k;
  // b is used up: either a has one more character at its end, which is one edit, or the names are
  // equal, which is none.
  if (k == lb) return la != lb;
  // With "whille" and "while" the first difference is at k = 4, "l" against "e"; without a[4] the
  // rest is "e" in both, so they match.
  if (la != lb) return std::strcmp(a + k + 1, b + k) == 0;
  // Equal lengths: skip the one differing character on both sides and compare what follows.
  if (std::strcmp(a + k + 1, b + k + 1) == 0) return true;
  // Reading two characters past k stays inside the names: had k been the last index, both rests
  // above would have been empty and the answer already true.
  return a[k] == b[k + 1] && a[k + 1] == b[k] && std::strcmp(a + k + 2, b + k + 2) == 0;
}

// How each keyword's form is written, for the fixes.
struct Shape {
  // The text completes a sentence such as "write it as ...", so it has no capital and no full
  // stop.
  const char* keyword;
  const char* shape;
};
// The row for sys has to stay: the warning about a bad trap number prints its shape without
// testing for null.
constexpr Shape SHAPES[] = {
    {"if", "(if c x y), or (if c x) without the second branch"},
    {"while", "(while c body)"},
    {"do", "(do e1 e2 ...)"},
    {"new", "(new n)"},
    {"+", "(+ a b)"},
    {"-", "(- a b)"},
    {"=", "(= a b)"},
    {"<", "(< a b)"},
    {">", "(> a b)"},
    {"set", "(set v e)"},
    {"setv", "(setv v i e)"},
    {"vec", "(vec v i)"},
    {"sys", "(sys 1 e) to print a number, or (sys 2 e) to print a character"},
};

// Gives null for a keyword without a row; the warnings on operands and on keywords as operands
// then go out without a fix.
const char* shapeOf(const char* keyword) {
  for (const Shape& s : SHAPES)
    if (std::strcmp(s.keyword, keyword) == 0) return s.shape;
  return nullptr;
}

}  // namespace

// Begins a new message and drops the fix and notes of the one before, so it has to come before
// fix() and note(); called after them, it would wipe them out.
void Messages::text(const Spot& at, const char* format, ...) {
  at_ = at;
  std::va_list args;
  va_start(args, format);
  vformat(text_, sizeof text_, format, args);
  va_end(args);
  fix_[0] = '\0';
  noteCount_ = 0;
}

void Messages::fix(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  vformat(fix_, sizeof fix_, format, args);
  va_end(args);
}

void Messages::note(const Spot& at, const char* format, ...) {
  // A note without a line has nowhere to point, and one past MAX_NOTES has no room; both are
  // dropped and the message stands without them.
  if (noteCount_ == MAX_NOTES || at.line == 0) return;
  Note& n = notes_[noteCount_++];
  n.at = at;
  std::va_list args;
  va_start(args, format);
  vformat(n.text, sizeof n.text, format, args);
  va_end(args);
}

Diagnostic Messages::placed(Severity severity, const Spot& at, std::string_view text) const {
  Diagnostic d;
  d.severity = severity;
  d.file = file_;
  d.text = text;
  if (at.line > 0) {
    // A stored length of 0 means that the extent still has to be measured on the source line.
    d.at = {at.line, at.column, at.length > 0 ? at.length : extentOnLine(reader_, at)};
    if (at.column > 0) d.sourceLine = reader_.lineText(at.offset);
  }
  return d;
}

// Sends what text(), fix() and note() have gathered. The notes array lives in this call, which is
// long enough because report() is called before it returns.
void Messages::send(Severity severity) {
  Diagnostic notes[MAX_NOTES];
  for (int k = 0; k < noteCount_; ++k) notes[k] = placed(Severity::Note, notes_[k].at, notes_[k].text);
  Diagnostic d = placed(severity, at_, text_);
  d.fix = fix_;
  d.notes = {notes, static_cast<std::size_t>(noteCount_)};
  reporter_->report(d);
}

void Messages::reportWarnings(const EventLog& log, bool finished) {
  if (!reporter_->wantsWarnings()) return;
  int shown = 0, unshown = 0;
  Spot firstUnshown{};
  // Counts one warning as shown or not shown. `written` is false when the event turned out to need
  // no warning, and the buffers are then not sent.
  auto report = [&](bool written) {
    if (!written) return;
    if (shown < MAX_WARNINGS_SHOWN) {
      send(Severity::Warning);
      ++shown;
    } else if (unshown++ == 0) {
      // The write() before this has already set at_ to its own place, so the first warning held
      // back gives the place for the closing note.
      firstUnshown = at_;
    }
  };
  for (const Event& e : log.all()) {
    // Past the warnings shown and the first one not shown, only their number is needed: every
    // event but one of a definition after main makes a warning, and no text is put together.
    if (unshown > 0) {
      // The visit gives true or false, which adds 1 or 0. A definition after main is put to the
      // same test as in its write(), but without touching the buffers.
      unshown += std::visit(
          [&](const auto& kind) {
            if constexpr (std::is_same_v<std::decay_t<decltype(kind)>, event::DefinedAfterMain>)
              return finished && afterMain(kind);
            else
              return true;
          },
          e);
      continue;
    }
    // Before the whole source is read, main may still be defined again further down, so a
    // definition after main is not judged in an unfinished run.
    report(std::visit(
        [&](const auto& kind) {
          if constexpr (std::is_same_v<std::decay_t<decltype(kind)>, event::DefinedAfterMain>)
            return finished && write(kind);
          else
            return write(kind);
        },
        e));
  }
  // Comes after the events, so the warning about main is the last one and falls under the same
  // limit as the others.
  if (finished) report(writeAboutMain());
  const int main = names_.find("main");
  // Adds the events that were never kept. With 141 events of other kinds and a main that is a
  // function, the log keeps 101: 100 are shown, the next makes unshown 1, and later() adds 40, so
  // the note says 41 more.
  unshown += log.later(finished && main >= 0 && names_[main].type == SymbolType::Function);
  if (unshown > 0) {
    // Column 0 makes placed() leave out the source line, as the note is about everything from
    // there on and not about one token.
    firstUnshown.column = 0;  // from that line on
    text(firstUnshown, "%d more %s not shown, from here on", unshown,
         plural(unshown, "warning is", "warnings are"));
    send(Severity::Note);
  }
}

// Builds its diagnostic from the Error itself and leaves the shared buffers alone; the notes here
// are not limited to MAX_NOTES.
void Messages::reportError(const Error& e) {
  std::string message = e.message();
  if (!e.explanation().empty()) message += ": " + e.explanation();
  std::vector<Diagnostic> notes;
  for (const Error::Note& n : e.notes()) notes.push_back(placed(Severity::Note, n.at, n.text));
  Diagnostic d = placed(Severity::Error, e.place(), message);
  // An error about the run has no place in the source, so the diagnostic is made anew without file
  // and spot. The fix and notes are set after this, or they would be lost.
  if (e.isAboutTheRun()) d = Diagnostic{Severity::Error, nullptr, {}, message, {}, {}, {}};
  d.fix = e.fixText();
  d.notes = notes;
  reporter_->report(d);
}

// Goes from the definition to its symbol to the name. The name comes back as it stands in the
// table; the callers wrap it in Printable before it goes into a message.
const char* Messages::functionOf(int definition) const {
  return names_[definitions_[definition].symbol].name;
}

bool Messages::write(const event::CarriageReturn& e) {
  if (e.endsLine) {
    text(e.at, "the source has carriage returns: its lines end in CR LF, and each carriage "
         "return is read as part of a token");
    fix("save the source with LF line ends");
  } else {
    text(e.at, "a carriage return is no blank: it is read as part of a token");
    fix("put a blank in its place");
  }
  return true;
}

bool Messages::write(const event::NulByte& e) {
  text(e.at, "a NUL byte here begins a token that reads as empty: the characters after it, up to "
       "the next blank or bracket, are lost");
  fix("remove the NUL byte");
  return true;
}

bool Messages::write(const event::EndByte& e) {
  text(e.at, "a byte 127 here ends the source: the rest of it is not read");
  fix("remove the byte 127");
  return true;
}

// Whether the name is declared later at all, and what its translation loses.
bool Messages::write(const event::Undeclared& e) {
  const Declaration& s = names_.declaration(e.symbol);
  const Printable n(names_[e.symbol].name);
  const Printable here(functionOf(e.definition));
  // An operand costs only itself, while an undeclared head costs the whole form. A missing
  // variable is different: the form stays and works on G0.
  std::string consequence = e.use == Use::Operand ? "it is left out" : "the form is left out";
  if (e.use == Use::Variable) {
    consequence = Printable(names_[e.keyword].name).text();
    consequence += " then refers to G0, a global that does not exist";
  }
  // No declaration turned up in what was read, so a misspelling is the likelier cause: a similar
  // name, if there is one, goes into the text and takes precedence over the advice to declare the
  // name.
  if (s.firstType == SymbolType::Undeclared) {
    const int similar = similarName(e.symbol, e.use, e.definition);
    char hint[NAME_FIELD * 4 + 32] = "";
    if (similar >= 0)
      format(hint, sizeof hint, " (did you mean %s?)", Printable(names_[similar].name).text());
    if (e.use == Use::Head)
      text(e.at, "%s is neither a form nor a declared function%s: %s", n.text(), hint,
           consequence.c_str());
    else
      text(e.at, "%s is not declared%s: %s", n.text(), hint, consequence.c_str());
    if (similar >= 0)
      fix("replace it with %s", Printable(names_[similar].name).text());
    else if (e.use == Use::Head)
      fix("define it before the definition of %s: (def %s PARAMETERS LOCALS BODY)", here.text(),
          n.text());
    else
      fix("declare it before its first use: (let %s) for a global, or add %s to the locals list "
          "of %s", n.text(), n.text(), here.text());
    return true;
  }
  // From here the name does have a declaration, only further on than its use. What it was declared
  // as first decides the wording and which piece of source the fix moves.
  const bool function = s.firstType == SymbolType::Function;
  if (e.use == Use::Head && function) {
    text(e.at, "%s is called at line %d before its definition at line %d: the call is left out",
         n.text(), e.at.line, s.first.line);
  } else {
    text(e.at, "%s is used at line %d before its %s at line %d: %s", n.text(), e.at.line,
         function ? "definition" : "declaration", s.first.line, consequence.c_str());
  }
  switch (s.firstType) {
    case SymbolType::Function:
      note(s.first, "%s is defined here", n.text());
      fix("move the definition of %s above the definition of %s", n.text(), here.text());
      break;
    case SymbolType::Global:
      note(s.first, "%s is declared here", n.text());
      fix("move (let %s) above the definition of %s", n.text(), here.text());
      break;
    // Moving the other definition would not help, since its variables are not those of this one;
    // the name needs a local of its own here.
    default:
      note(s.first, "%s is declared here, as a variable of another definition", n.text());
      fix("add %s to the locals list of %s", n.text(), here.text());
      break;
  }
  return true;
}

// A name one edit away from one that fits where it stands (a function or a keyword at the head of
// a form, a global or a variable of the same definition elsewhere), or -1.
int Messages::similarName(int symbol, Use use, int definition) const {
  const char* wrong = names_[symbol].name;
  // Very short names are one edit away from too many others: "is" would bring up the keyword "if".
  if (std::strlen(wrong) < 3) return -1;
  for (int i = 0; i < names_.size(); ++i) {
    const Symbol& s = names_[i];
    // The types are those the table holds when the warnings are written, so a function defined
    // after the use can be suggested too.
    const bool fits = use == Use::Head
                          ? s.type == SymbolType::Function || isKeyword(s.type)
                          : s.type == SymbolType::Global ||
                                (s.type == SymbolType::Local && s.definition == definition);
    // The first fitting name in table order wins; there is no search for a closer one.
    if (fits && oneEditApart(wrong, s.name)) return i;
  }
  return -1;
}

bool Messages::write(const event::BracketAsName& e) {
  text(e.at, "'%c' is taken for a name here, so the brackets pair differently from how they are "
       "written", reader_.source()[e.at.offset]);
  return true;
}

bool Messages::write(const event::NumberAtHead& e) {
  text(e.at, "a form cannot begin with a number: the form is left out");
  return true;
}

bool Messages::write(const event::ForeignLocal& e) {
  const Definition& here = definitions_[e.definition];
  const Printable n(names_[e.symbol].name), owner(functionOf(e.owner)),
      function(functionOf(e.definition));
  const int line = definitions_[e.owner].open.line;
  // The atom keeps the number the variable has in its owner. Number 2 in a definition with 3
  // variables lands on that definition's own second one; in a definition with 1 variable it
  // matches nothing.
  if (e.number <= here.variables) {
    text(e.at, "%s is a variable of %s (line %d), not of %s: here it stands for %s's parameter "
         "or local number %d", n.text(), owner.text(), line, function.text(), function.text(),
         e.number);
  } else {
    text(e.at, "%s is a variable of %s (line %d), not of %s: here it stands for none of %s's "
         "parameters and locals", n.text(), owner.text(), line, function.text(), function.text());
  }
  note(e.declared, "%s is declared here, as a variable of %s", n.text(), owner.text());
  fix("add %s to the parameters or locals of %s", n.text(), function.text());
  return true;
}

bool Messages::write(const event::KeywordAsOperand& e) {
  const char* keyword = names_[e.keyword].name;
  text(e.at, "%s is not at the head of a form: it is translated as a form with no operands",
       keyword);
  if (const char* shape = shapeOf(keyword)) fix("put it at the head of a form: %s", shape);
  return true;
}

bool Messages::write(const event::NotAVariable& e) {
  // The atom holds a global's number taken from an entry that is no global. If that number is 3,
  // the form refers to G3, and the whole table is searched for a global with the value 3 to tell
  // whether there is one.
  bool exists = false;
  for (int i = 0; i < names_.size(); ++i)
    exists = exists || (names_[i].type == SymbolType::Global && names_[i].value == e.global);
  const char* keyword = names_[e.keyword].name;
  text(e.at, "%s is not a variable: %s then refers to the global G%d%s",
       Printable(names_[e.symbol].name).text(), keyword, e.global,
       exists ? "" : ", which does not exist");
  fix("%s takes a variable: a parameter, a local, or a global declared with (let NAME)", keyword);
  return true;
}

bool Messages::write(const event::NumberOutOfRange& e) {
  const char* token = reader_.source() + e.at.offset;
  const Printable number(token, e.at.length);
  // The token is quoted as written, since the kept value alone may look nothing like it.
  text(e.at, "%s is outside 0 to %d: it is kept as its low 24 bits, %d", number.text(),
       VALUE_MASK, e.kept);
  // A negative operand whose size fits can be computed: (- 0 5).
  if (!e.trap && token[0] == '-' && e.at.length <= 9 && toNumber(number.text() + 1) <= VALUE_MASK)
    fix("compute it instead: (- 0 %s)", number.text() + 1);
  return true;
}

bool Messages::write(const event::LoneMinus& e) {
  text(e.at, "- alone is read as the number 0");
  fix("write 0 for the number, or (- a b) to subtract");
  return true;
}

bool Messages::write(const event::NotATrapNumber& e) {
  text(e.at, "sys takes a trap number, and %s is none: it is read as %d",
       Printable(reader_.source() + e.at.offset, e.at.length, true).text(), e.read);
  fix("write %s", shapeOf("sys"));
  return true;
}

bool Messages::write(const event::OperandCount& e) {
  // The event is recorded only when the count lies outside least to most, so a form that lacks
  // nothing has too many.
  const Operands takes = opcodeInfo(e.opcode)->operands;
  const char* keyword = names_[e.keyword].name;
  const SymbolType type = names_[e.keyword].type;
  // The variable of set, setv and vec and the trap number of sys are not among the counted
  // operands; the phrase tells the reader where counting starts.
  const char* after = type == SymbolType::VariableOperator ? " after its variable"
                      : type == SymbolType::Sys            ? " after its trap number"
                                                           : "";
  char count[32];
  if (takes.least == takes.most)
    format(count, sizeof count, "%d %s", takes.least, plural(takes.least, "operand", "operands"));
  else
    format(count, sizeof count, "%d or %d operands", takes.least, takes.most);
  // With least 2 and most 3, a form of 1 operand gives missing = 1, "the missing one becomes r0".
  // A form of 5 gives missing = -3, and 5 - 3 = 2 extra operands are left out.
  const int missing = takes.least - e.operands;
  const char* consequence =
      missing > 0 ? plural(missing, "the missing one becomes r0", "the missing ones become r0")
                  : plural(e.operands - takes.most, "the extra one is left out",
                           "the extra ones are left out");
  text(e.form, "%s takes %s%s, this form has %d: %s", keyword, count, after, e.operands,
       consequence);
  if (const char* shape = shapeOf(keyword)) fix("write it as %s", shape);
  return true;
}

// The counts come from the event and not from the callee's present definition, so defining the
// function again later does not change what is said about this call.
bool Messages::write(const event::ArgumentCount& e) {
  const Printable f(names_[e.function].name);
  char consequence[NAME_FIELD * 4 + 64];
  // Too few arguments leave parameter slots unwritten. For too many, take arity 2 and 3 variables:
  // a third argument goes to a slot the function has but does not read as a parameter, and with
  // four arguments the message says slots it does not have.
  if (e.arguments < e.arity) {
    format(consequence, sizeof consequence, "%s",
           plural(e.arity - e.arguments, "the missing one keeps whatever its slot held last",
                  "the missing ones keep whatever their slots held last"));
  } else {
    format(consequence, sizeof consequence, "%s %s does not %s",
           e.arguments - e.arity == 1 ? "the extra one goes to a slot" : "the extra ones go to slots",
           f.text(), e.arguments > e.variables ? "have" : "read");
  }
  text(e.call, "%s takes %d %s, this call passes %d: %s", f.text(), e.arity,
       plural(e.arity, "argument", "arguments"), e.arguments, consequence);
  note(e.defined, "%s is defined here with %d %s", f.text(), e.arity,
       plural(e.arity, "parameter", "parameters"));
  // Without parameters the form is just the name in brackets, which says more than "pass 0
  // arguments".
  if (e.arity == 0)
    fix("pass no arguments: (%s)", f.text());
  else
    fix("pass %d %s, one for each parameter of %s", e.arity,
        plural(e.arity, "argument", "arguments"), f.text());
  return true;
}

bool Messages::write(const event::VariableAtHead& e) {
  const Printable n(names_[e.variable].name);
  // The form still yields the variable itself; only what follows the head is lost, so the fix
  // offers both readings, setting and reading.
  text(e.form, "%s is a variable, not a form or a function: %s left out", n.text(),
       plural(e.operands, "its operand is", "its operands are"));
  fix("write (set %s e) to change its value, or %s alone to read it", n.text(), n.text());
  return true;
}

bool Messages::write(const event::WrongCloser& e) {
  const Definition& d = definitions_[e.definition];
  const Printable f(names_[d.symbol].name);
  text(e.token, "the definition of %s is closed by %s instead of ')': that token is taken as its "
       "end", f.text(), Printable(reader_.source() + e.token.offset, e.token.length, true).text());
  // Works on a copy, with length 0 so that placed() measures the extent on the line instead of
  // taking the stored one.
  Spot open = d.open;
  open.length = 0;
  note(open, "the definition of %s begins here", f.text());
  fix("close the definition with ')' right after its body; several expressions go in one "
      "(do ...)");
  return true;
}

bool Messages::write(const event::DefinedAgain& e) {
  // Both definitions share one symbol, so the name can be taken from the earlier one.
  const Definition& earlier = definitions_[e.earlier];
  const Printable f(names_[earlier.symbol].name);
  text(e.name, "%s is defined again (earlier at line %d): every call, earlier ones too, goes to "
       "the last definition%s", f.text(), earlier.open.line,
       earlier.arity > 0 ? ", and the earlier one reads its parameters from slots that are not "
                           "laid out" : "");
  note(earlier.name, "the earlier definition of %s is here", f.text());
  fix("give one of the two definitions another name");
  return true;
}

bool Messages::write(const event::GlobalMadeFunction& e) {
  const Printable n(names_[e.symbol].name);
  text(e.name, "%s is a global variable (line %d): this definition makes it a function, and a.obj "
       "no longer lists the global", n.text(), e.global.line);
  note(e.global, "%s is declared a global variable here", n.text());
  fix("give the function or the global another name");
  return true;
}

bool Messages::write(const event::KeywordMadeFunction& e) {
  text(e.name, "%s is a keyword: this definition makes it a function from here on, which a.obj "
       "does not list", names_[e.symbol].name);
  fix("give the function another name");
  return true;
}

bool Messages::write(const event::VariableTakesOver& e) {
  // The same event serves parameters and locals; only this word and the advice at the end tell
  // them apart.
  const char* role = e.local ? "local" : "parameter";
  const Printable n(names_[e.symbol].name), function(functionOf(e.definition));
  switch (e.was) {
    case Former::Function:
      text(e.name, "%s is a function (line %d): as a %s of %s it is a variable from here on, and "
           "a.obj no longer lists the function", n.text(), e.earlier.line, role, function.text());
      note(e.earlier, "%s is defined here", n.text());
      break;
    case Former::Global:
      text(e.name, "%s is a global variable (line %d): as a %s of %s it is a variable from here "
           "on, and a.obj no longer lists the global", n.text(), e.earlier.line, role,
           function.text());
      note(e.earlier, "%s is declared here", n.text());
      break;
    // A keyword was not declared anywhere in the source, so there is no line to name and no note
    // to add.
    case Former::Keyword:
      text(e.name, "%s is a keyword: as a %s of %s it is a variable from here on, and no longer a "
           "keyword", n.text(), role, function.text());
      break;
    case Former::SameDefinition:
      text(e.name, "%s is declared twice in %s: the name means the later one", n.text(),
           function.text());
      note(e.earlier, "%s is declared here first", n.text());
      break;
  }
  fix("give the %s another name", role);
  return true;
}

// Whether main, as the whole source defines it, comes before the definition.
bool Messages::afterMain(const event::DefinedAfterMain& e) const {
  // Heap indices only rise, so a list above main's value was built after main's. With main at 40,
  // a definition at 52 comes after it; if main is defined again at 60, the test is 52 > 60 and the
  // definition gets no warning.
  const int main = names_.find("main");
  return main >= 0 && names_[main].type == SymbolType::Function &&
         definitions_[e.definition].list > names_[main].value;
}

bool Messages::write(const event::DefinedAfterMain& e) {
  // Has to come before text(): false tells the caller that there is nothing to send. Past this
  // point main is known to exist and to be a function, so its index needs no test.
  if (!afterMain(e)) return false;
  const int main = names_.find("main");
  const Definition& d = definitions_[e.definition];
  const Printable f(names_[d.symbol].name);
  text(e.name, "%s is defined after main: no code is generated for it", f.text());
  // Points at main's latest definition, as that is the one whose position decides.
  note(names_.declaration(main).latest, "main is defined here");
  fix("move the definition of main to the end of the source");
  return true;
}

bool Messages::writeAboutMain() {
  const int main = names_.find("main");
  // A main that is not in the table counts as undeclared. One that is there without being a
  // function, global or local, for example because it was only used, ends in the default case as
  // well.
  const SymbolType type = main < 0 ? SymbolType::Undeclared : names_[main].type;
  switch (type) {
    case SymbolType::Function:
      return false;
    case SymbolType::Global:
      text(names_.declaration(main).latest, "main is a global variable, not a function: no code is "
           "generated");
      fix("give the global another name, and define main as a function");
      return true;
    case SymbolType::Local:
      text(names_.declaration(main).latest, "main is a parameter or local, not a function: no code is "
           "generated");
      fix("give the variable another name, and define main as a function");
      return true;
    default:
      // There is no place to point at, so an empty spot is given and placed() adds none.
      text(Spot{}, "the source defines no main: no code is generated");
      fix("define main, the function the program starts with: (def main () () BODY)");
      return true;
  }
}

}  // namespace pelkc
