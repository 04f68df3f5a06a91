#include "tests/gen/generator.h"

#include <algorithm>
#include <cstdio>

#include "codegen/emit.h"
#include "common/contract.h"
#include "common/data.h"

namespace gen {

namespace {

using pelk::COMMENT_WIDTH;           // the code generator's longest comment line
using pelk::KEYWORD_COUNT;           // the keywords hold the symbol indices below the program's
using pelk::VALUE_MASK;
using pelkgen::MAX_FRAME_VARIABLES;  // the code generator refuses a frame of more variables

// splitmix64: the same numbers for a seed everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  int range(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T, std::size_t N>
  const T& pick(const T (&a)[N]) {
    return a[below(static_cast<int>(N))];
  }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
  }

 private:
  std::uint64_t s_;
};

// An expression as the front end translates it: an atom, NIL, or a list (kids: head, operands).
enum class Kind { Nil, Lit, Get, Put, Ldx, Stx, Ld, St, Ldy, Sty, Call, Op, Sys, List };

struct Node {
  Kind kind = Kind::Nil;
  int value = 0;  // Lit: 24-bit value; Get..Stx: declaration position; Ld..Sty: global number;
                  // Call: the callee's symbol index; Op: opcode; Sys: 24-bit value
  std::vector<int> kids;
};

struct Def {
  std::string name;
  int arity = 0;
  int variables = 0;
  int body = 0;  // node
  int list = 0;  // the cell index of its function list
};

struct CallSite {
  std::string callee;
  int argc;
};

enum class Meaning { Undeclared, Local, Global, Function };

struct Name {
  Meaning meaning = Meaning::Undeclared;
  int value = 0;  // Local: position; Global: number; Function: index of its latest definition
};

const char* opText(int op) {
  switch (op) {
    case 1: return "if";
    case 2: return "while";
    case 3: return "do";
    case 5: return "new";
    case 6: return "+";
    case 7: return "-";
    case 10: return "=";
    case 11: return "<";
    default: return ">";
  }
}

// The low 24 bits of a number token as the front end converts it.
int value24(const std::string& text) {
  std::uint32_t v = 0;
  std::size_t i = text[0] == '-' ? 1 : 0;
  for (; i < text.size(); ++i) v = v * 10 + static_cast<std::uint32_t>(text[i] - '0');
  if (text[0] == '-') v = 0u - v;
  return static_cast<int>(v & VALUE_MASK);
}

// The data name of slot k of function n.
std::string slot(int n, int k) { return "F" + std::to_string(n) + "_" + std::to_string(k); }

std::string format(const char* f, int a) {
  char buf[48];
  std::snprintf(buf, sizeof buf, f, a);
  return buf;
}

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : rng_(seed) {}
  Program run();

 private:
  // Source text.
  void gap(bool wordFollows);
  void comment();
  void word(const std::string& text);
  void name(const std::string& n);
  void open();
  void close();
  void tokens(const std::vector<std::string>& list);
  int line() const;

  // Forms.
  void plan();
  void let();
  void def(std::size_t planned);
  void nameList(const std::vector<std::string>& names);
  int expr(int depth);
  int leaf();
  int form(int depth);
  int longBody();
  int node(Kind kind, int value = 0);
  int list(std::vector<int> kids);
  int call(const std::string& callee, int depth);
  int var(Kind local, Kind other);
  int operands(int usual);
  std::string number();
  std::string odd(std::string base);
  std::string fresh(char prefix, int& counter);
  void fault();
  void error(const char* message, int atLine);
  void finish();

  // The list notation of both programs.
  void pieces(std::vector<std::string>& to, int n, bool resolved, int variables) const;
  std::vector<std::string> funPieces(const Def& d, bool resolved) const;
  void events(std::vector<std::string>& to, int n) const;
  int finalList(const std::string& fname) const;
  const Def& finalDef(const std::string& fname) const;
  int symbolIndex(const std::string& n) const;
  const std::string& callee(const Node& call) const;
  std::vector<std::string> functions() const;

  Rng rng_;
  Program p_;
  std::string& src_ = p_.source;
  bool lastWord_ = false;
  int commentRate_ = 0;
  int maxDepth_ = 0;

  std::vector<Node> nodes_;
  int pairs_ = 0;
  std::vector<std::string> order_;  // every name in the order the front end enters it
  std::map<std::string, Name> names_;
  std::vector<std::string> globals_;
  std::vector<Def> defs_;
  std::vector<std::string> plan_;  // the functions in the order of their definitions
  std::vector<CallSite> calls_;
  bool wroteG0_ = false;
  int numGlobals_ = 0, numUndeclared_ = 0;

  // The parameters and locals of the function being defined, in declaration order.
  std::vector<std::string> locals_;
  int bigLocals_ = -1, longBody_ = -1;  // the planned definitions that get them
  bool overLimit_ = false;
  bool undeclaredStores_ = false;  // the program may store into names never declared
  bool extraArguments_ = false;    // and pass more arguments than a callee has slots
  int faultAt_ = -1;               // the definition before which a faulty form stands
};

// Separators, comments and none at all where the tokens allow it.
void Generator::gap(bool wordFollows) {
  const bool needed = wordFollows && lastWord_;
  const int r = rng_.below(100);
  if (r < commentRate_) {
    comment();
  } else if (needed || r >= 55) {
    static const char* const seps[] = {" ",  " ",  " ",    " ",    "  ",
                                       "\t", "\n", "\n  ", " \t ", "\n\n"};
    src_ += rng_.pick(seps);
  } else {
    return;
  }
  lastWord_ = false;
}

// A comment to the end of its line: any bytes but the line feed.
void Generator::comment() {
  if (lastWord_) src_ += ' ';  // else the ";" would continue the name before it
  src_ += ';';
  for (int n = rng_.below(30); n > 0; --n) {
    int c = rng_.chance(85) ? rng_.range(32, 126) : rng_.range(128, 255);
    src_ += static_cast<char>(c);
  }
  src_ += '\n';
}

void Generator::word(const std::string& text) {
  gap(true);
  src_ += text;
  lastWord_ = true;
}

// A name token: the front end enters every name it reads, so this fixes its symbol index.
void Generator::name(const std::string& n) {
  if (names_.emplace(n, Name{}).second) order_.push_back(n);
  word(n);
}

void Generator::open() {
  gap(false);
  src_ += '(';
  lastWord_ = false;
}

void Generator::close() {
  gap(false);
  src_ += ')';
  lastWord_ = false;
}

// Words and parentheses, as written.
void Generator::tokens(const std::vector<std::string>& list) {
  for (const std::string& t : list) {
    if (t == "(")
      open();
    else if (t == ")")
      close();
    else
      word(t);
  }
}

int Generator::line() const {
  return 1 + static_cast<int>(std::count(src_.begin(), src_.end(), '\n'));
}

std::string Generator::odd(std::string base) {
  static const char* const tails[] = {"'", "?", "!", "*",    ".x",       "-1",
                                      ";", "#", "@", "%",    ",",        ":",
                                      "&", "|", "~", "\xe9", "\xc3\xa9", "\x80\x7f"};
  if (rng_.chance(15)) base += rng_.pick(tails);
  return base;
}

std::string Generator::fresh(char prefix, int& counter) {
  return odd(std::string(1, prefix) + std::to_string(++counter));
}

int Generator::node(Kind kind, int value) {
  nodes_.push_back(Node{kind, value, {}});
  return static_cast<int>(nodes_.size()) - 1;
}

// A form's list: one pair per element, the head's included.
int Generator::list(std::vector<int> kids) {
  pairs_ += static_cast<int>(kids.size());
  int n = node(Kind::List);
  nodes_[static_cast<std::size_t>(n)].kids = std::move(kids);
  return n;
}

// Mostly the usual count of operands; now and then fewer or more.
int Generator::operands(int usual) {
  if (rng_.chance(75)) return usual;
  return rng_.range(0, usual + 2);
}

std::string Generator::number() {
  static const char* const edges[] = {"16777215",   "16777216",    "-16777216",
                                      "4294967296", "-2147483648", "9999999999999999999"};
  switch (rng_.below(12)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: return std::to_string(rng_.below(100));
    case 5: return std::to_string(rng_.below(1000000));
    case 6: return "-" + std::to_string(rng_.range(1, 1000));
    case 7: return "-";  // a number: 0
    case 8: return "-0";
    case 9: return "00" + std::to_string(rng_.below(10));
    case 10:
      return std::to_string(rng_.range(100000, 999999)) + std::to_string(rng_.below(100000000));
    default: return rng_.pick(edges);
  }
}

// The order of the definitions, where main stands, what is defined twice, what goes wrong.
void Generator::plan() {
  int n = rng_.chance(10) ? rng_.range(6, 9) : rng_.range(1, 5);
  for (int k = 1; k <= n; ++k) plan_.push_back(odd("f" + std::to_string(k)));
  const int r = rng_.below(100);
  if (r < 85) {
    plan_.push_back("main");
  } else if (r < 95) {
    plan_.insert(plan_.begin() + rng_.below(n), "main");
  }
  const auto mainAt = std::find(plan_.begin(), plan_.end(), "main");
  if (mainAt != plan_.end() && mainAt != plan_.begin() && rng_.chance(15)) {
    // defined again after main: printed callers jump to a routine that is not printed
    plan_.push_back(
        plan_[static_cast<std::size_t>(rng_.below(static_cast<int>(mainAt - plan_.begin())))]);
  } else if (rng_.chance(8)) {
    plan_.push_back(odd("f" + std::to_string(n + 1)));
  }
  const int defs = static_cast<int>(plan_.size());
  if (rng_.chance(6)) {
    bigLocals_ = rng_.below(defs);
    overLimit_ = rng_.chance(40);
  }
  if (rng_.chance(5)) longBody_ = rng_.below(defs);
  if (rng_.chance(7)) faultAt_ = rng_.range(0, defs);
  undeclaredStores_ = rng_.chance(20);
  extraArguments_ = rng_.chance(25);
  commentRate_ = rng_.pick({0, 2, 6});
  maxDepth_ = rng_.range(1, 5);
}

void Generator::let() {
  open();
  word("let");
  for (int k = rng_.range(0, 3); k > 0; --k) {
    std::string g = fresh('g', numGlobals_);
    name(g);
    names_[g] = {Meaning::Global, numGlobals_};
    globals_.push_back(g);
    p_.pelkcOut += g + "\n";
  }
  close();
}

void Generator::nameList(const std::vector<std::string>& names) {
  if (names.size() == 1 && rng_.chance(30)) {
    name(names[0]);  // a single name needs no parentheses
    return;
  }
  open();
  for (const std::string& n : names) name(n);
  close();
}

void Generator::def(std::size_t planned) {
  const int index = static_cast<int>(defs_.size());
  defs_.push_back(Def{plan_[planned], 0, 0, 0, 0});
  Def& d = defs_.back();  // nothing else is defined before this one is complete
  open();
  word("def");
  name(d.name);
  names_[d.name] = {Meaning::Function, index};

  int params = rng_.range(0, 3), locals = rng_.range(0, 3);
  if (static_cast<int>(planned) == bigLocals_) {
    params = rng_.range(0, 5);
    locals = MAX_FRAME_VARIABLES - params + (overLimit_ ? rng_.range(1, 3) : 0);
  }
  std::vector<std::string> ps, ls;
  for (int i = 1; i <= params; ++i)
    ps.push_back(odd("p" + std::to_string(index) + "_" + std::to_string(i)));
  for (int i = 1; i <= locals; ++i)
    ls.push_back(odd("l" + std::to_string(index) + "_" + std::to_string(i)));
  nameList(ps);
  nameList(ls);
  locals_ = ps;
  locals_.insert(locals_.end(), ls.begin(), ls.end());
  for (std::size_t i = 0; i < locals_.size(); ++i)
    names_[locals_[i]] = {Meaning::Local, static_cast<int>(i) + 1};
  d.arity = params;
  d.variables = params + locals;

  int body;
  if (static_cast<int>(planned) == longBody_)
    body = longBody();
  else if (rng_.chance(20))
    body = leaf();
  else
    body = expr(0);
  close();
  const Kind k = nodes_[static_cast<std::size_t>(body)].kind;
  if (k != Kind::List && k != Kind::Nil) ++pairs_;  // an atom body is wrapped into a list
  pairs_ += 2;
  d.body = body;
  d.list = 2 * pairs_;

  std::string shown;
  for (const std::string& s : funPieces(d, false)) shown += s;
  p_.pelkcOut += d.name + "\n" + shown + "\n";
  locals_.clear();
}

int Generator::expr(int depth) {
  if (depth >= maxDepth_ || rng_.chance(30)) return leaf();
  return form(depth);
}

int Generator::leaf() {
  const int r = rng_.below(100);
  if (r < 30 && !locals_.empty()) {
    const std::string& v = rng_.pick(locals_);
    name(v);
    return node(Kind::Get, names_[v].value);
  }
  if (r < 45 && !globals_.empty()) {
    const std::string& g = rng_.pick(globals_);
    name(g);
    return node(Kind::Ld, names_[g].value);
  }
  if (r < 52) {  // never declared: no element at all
    name(fresh('u', numUndeclared_));
    return node(Kind::Nil);
  }
  if (r < 56) {  // a function's name alone is a call without arguments
    const std::string f = rng_.pick(functions());
    name(f);
    calls_.push_back({f, 0});
    return node(Kind::Call, symbolIndex(f));
  }
  if (r < 60) {  // an operator keyword alone
    const int op = rng_.pick({1, 2, 3, 5, 6, 10, 11, 12});
    word(opText(op));
    return node(Kind::Op, op);
  }
  const std::string t = number();
  word(t);
  return node(Kind::Lit, value24(t));
}

// The variable of set, vec or setv: a local, a global, or a name never declared (G0).
int Generator::var(Kind local, Kind other) {
  const int r = rng_.below(100);
  if (r < 50 && !locals_.empty()) {
    const std::string& v = rng_.pick(locals_);
    name(v);
    return node(local, names_[v].value);
  }
  if ((r < 90 || !undeclaredStores_) && !globals_.empty()) {
    const std::string& g = rng_.pick(globals_);
    name(g);
    return node(other, names_[g].value);
  }
  if (!undeclaredStores_ && !locals_.empty()) {
    const std::string& v = rng_.pick(locals_);
    name(v);
    return node(local, names_[v].value);
  }
  name(fresh('u', numUndeclared_));
  wroteG0_ = true;
  return node(other, 0);
}

int Generator::form(int depth) {
  struct Operator {
    const char* key;
    int op;
    int usual;  // operands
  };
  static const Operator operators[] = {{"+", 6, 2},     {"-", 7, 2},  {"=", 10, 2},
                                       {"<", 11, 2},    {">", 12, 2}, {"if", 1, 3},
                                       {"while", 2, 2}, {"do", 3, 2}, {"new", 5, 1}};
  struct Access {
    const char* key;
    Kind local, other;  // the head on a local, and on any other name
    int usual;
  };
  static const Access accesses[] = {{"set", Kind::Put, Kind::St, 1},
                                    {"vec", Kind::Ldx, Kind::Ldy, 1},
                                    {"setv", Kind::Stx, Kind::Sty, 2}};
  open();
  std::vector<int> kids;
  int ops = 0;
  const int r = rng_.below(100);
  if (r < 47) {
    const Operator& o = rng_.pick(operators);
    word(o.key);
    kids.push_back(node(Kind::Op, o.op));
    ops = operands(o.usual);
  } else if (r < 65) {
    const Access& a = rng_.pick(accesses);
    word(a.key);
    kids.push_back(var(a.local, a.other));
    ops = operands(a.usual);
  } else if (r < 72) {
    word("sys");
    const std::string n = rng_.pick({"1", "1", "1", "2", "2", "0", "3", "001", "7"});
    word(n);
    kids.push_back(node(Kind::Sys, value24(n)));
    ops = operands(1);
  } else {
    std::vector<std::string> later;  // planned, not defined yet: such a call has no head
    for (const std::string& f : plan_)
      if (names_.count(f) == 0 || names_[f].meaning != Meaning::Function) later.push_back(f);
    if (r < 80 && !later.empty()) {
      name(rng_.pick(later));
      kids.push_back(node(Kind::Nil));
      ops = rng_.range(0, 3);
    } else {
      return call(rng_.pick(functions()), depth);
    }
  }
  for (int i = 0; i < ops; ++i) kids.push_back(expr(depth + 1));
  close();
  return list(std::move(kids));
}

// A call (the form's "(" is open): mostly as many arguments as parameters, now and then fewer,
// more, or more than the callee has parameters and locals.
int Generator::call(const std::string& callee, int depth) {
  const Def& d = defs_[static_cast<std::size_t>(names_[callee].value)];
  int argc = d.arity;
  const int r = rng_.below(100);
  if (r < 12)
    argc = rng_.range(0, d.arity);
  else if (r < 24 && extraArguments_)
    argc = d.variables + rng_.range(1, 3);
  else if (r < 30)
    argc = d.arity + 1;
  name(callee);
  std::vector<int> kids{node(Kind::Call, symbolIndex(callee))};
  for (int i = 0; i < argc; ++i) kids.push_back(expr(depth + 1));
  close();
  calls_.push_back({callee, argc});
  return list(std::move(kids));
}

// A do of many statements, whose printed list is longer than a comment line may be.
int Generator::longBody() {
  open();
  word("do");
  std::vector<int> kids{node(Kind::Op, 3)};
  for (int n = rng_.range(120, 200); n > 0; --n) {
    open();
    word("set");
    std::vector<int> set{var(Kind::Put, Kind::St)};
    open();
    word("+");
    std::vector<int> add{node(Kind::Op, 6), leaf()};
    const std::string t = number();
    word(t);
    add.push_back(node(Kind::Lit, value24(t)));
    close();
    set.push_back(list(std::move(add)));
    close();
    kids.push_back(list(std::move(set)));
  }
  close();
  return list(std::move(kids));
}

void Generator::error(const char* message, int atLine) {
  p_.fault = message;
  p_.pelkcStatus = 1;
  p_.pelkcOut += "error: " + std::string(message) + " at line " + std::to_string(atLine) + "\n";
}

// One form that the front end refuses; the source ends with it.
void Generator::fault() {
  switch (rng_.below(6)) {
    case 0: {  // a name declared once more
      open();
      word("let");
      for (int k = rng_.below(2); k > 0; --k) {
        std::string g = fresh('g', numGlobals_);
        name(g);
        p_.pelkcOut += g + "\n";
      }
      std::vector<std::string> taken{"while", "vec"};
      taken.insert(taken.end(), globals_.begin(), globals_.end());
      for (const Def& d : defs_) taken.push_back(d.name);
      word(rng_.pick(taken));
      error("redefine global var", line());
      close();
      return;
    }
    case 1: {  // let inside an expression
      tokens({"(", "def", "bad", "(", ")", "(", ")", "(", "do", "1", "(", "let", "q"});
      error("unknow op", line());
      src_ += "))))\n";
      return;
    }
    case 2: {  // a token of 20 characters or more
      std::string t;
      for (int n = rng_.range(20, 40); n > 0; --n)
        t += static_cast<char>(rng_.chance(50) ? rng_.range('a', 'z') : rng_.range('0', '9'));
      if (rng_.chance(50))
        tokens({"(", "let", t});
      else
        tokens({"(", "def", "bad", "(", ")", "(", ")", "(", "+", "1", t});
      error("token too long", line());
      src_ += ")))\n";
      return;
    }
    case 3: {  // the source ends inside a form
      static const std::vector<std::vector<std::string>> cuts = {
          {"("},
          {"(", "def"},
          {"(", "def", "fz"},
          {"(", "def", "fz", "(", "a"},
          {"(", "def", "fz", "(", ")", "("},
          {"(", "def", "fz", "(", ")", "(", ")", "(", "+", "1"},
          {"(", "def", "fz", "a", "(", ")", "5"},
          {"(", "def", "fz", "(", ")", "(", ")", "(", "set"},
          {"(", "def", "fz", "(", ")", "(", ")", "(", "sys"},
          {"(", "let", "gz"}};
      const std::vector<std::string>& cut = rng_.pick(cuts);
      tokens(cut);
      // A word that runs up to the end of the source takes the end marker as its last character.
      if (cut.back() == "def" || rng_.chance(50))
        src_ += rng_.pick({" ", "\n", "\n\n", " ;", " ; a comment on the last line"});
      if (cut.back() == "gz") p_.pelkcOut += src_.back() == 'z' ? "gz\x7f\n" : "gz\n";
      error("unexpected end of input", line());
      return;
    }
    case 4: {  // a top-level form that does not begin with "("
      word(rng_.pick({"x", "def", "17"}));
      error("expect (", line());
      return;
    }
    default: {  // neither def nor let
      tokens({"(", rng_.pick({"foo", "Def", "LET", "17", "(", ")"})});
      error("unknown keyword", line());
      src_ += ")\n";
      return;
    }
  }
}

void Generator::pieces(std::vector<std::string>& to, int n, bool resolved, int variables) const {
  const Node& x = nodes_[static_cast<std::size_t>(n)];
  const int local = resolved ? (variables - x.value + 1) & VALUE_MASK : x.value;
  switch (x.kind) {
    case Kind::Nil: return;
    case Kind::List:
      to.push_back("(");
      for (int k : x.kids) pieces(to, k, resolved, variables);
      to.push_back(")");
      return;
    case Kind::Lit: to.push_back(format("lit.%d ", x.value)); return;
    case Kind::Get: to.push_back(format("get.%d ", local)); return;
    case Kind::Put: to.push_back(format("put.%d ", local)); return;
    case Kind::Ldx: to.push_back(format("ldx.%d ", local)); return;
    case Kind::Stx: to.push_back(format("stx.%d ", local)); return;
    case Kind::Ld: to.push_back(format("ld.%d ", x.value)); return;
    case Kind::St: to.push_back(format("st.%d ", x.value)); return;
    case Kind::Ldy: to.push_back(format("ldy.%d ", x.value)); return;
    case Kind::Sty: to.push_back(format("sty.%d ", x.value)); return;
    case Kind::Call:
      to.push_back(format("call.%d ", resolved ? finalList(callee(x)) : x.value));
      return;
    case Kind::Op: to.push_back(std::string(opText(x.value)) + " "); return;
    case Kind::Sys: to.push_back(resolved ? "sys " : format("sys.%d ", x.value)); return;
  }
}

std::vector<std::string> Generator::funPieces(const Def& d, bool resolved) const {
  std::vector<std::string> to{
      "(", "fun." + std::to_string(d.arity) + "." + std::to_string(d.variables & 255) + " "};
  const Kind k = nodes_[static_cast<std::size_t>(d.body)].kind;
  if (k != Kind::List && k != Kind::Nil) to.push_back("(");
  pieces(to, d.body, resolved, d.variables);
  if (k != Kind::List && k != Kind::Nil) to.push_back(")");
  to.push_back(")");
  return to;
}

// What the code of expression n does in order. The code generator translates the first two
// operands of an operator, the first three of if, the first of new, set, vec and sys, the first
// two of setv, every element of do and every argument of a call; a form without a head is no code.
void Generator::events(std::vector<std::string>& to, int n) const {
  const Node& x = nodes_[static_cast<std::size_t>(n)];
  if (x.kind != Kind::List) {
    if (x.kind == Kind::Ld) to.push_back("ld G" + std::to_string(x.value));
    if (x.kind == Kind::Call) to.push_back("jal r29 F" + std::to_string(finalList(callee(x))));
    if (x.kind == Kind::Op && x.value == 5) to.push_back("trap new");
    return;
  }
  const Node& h = nodes_[static_cast<std::size_t>(x.kids[0])];
  const std::size_t ops = x.kids.size() - 1;
  auto operands = [&](std::size_t most) {
    for (std::size_t i = 1; i <= std::min(ops, most); ++i) events(to, x.kids[i]);
  };
  switch (h.kind) {
    case Kind::Op:
      operands(h.value == 3 ? ops : h.value == 1 ? 3 : h.value == 5 ? 1 : 2);
      if (h.value == 5) to.push_back("trap new");
      return;
    case Kind::Put:
    case Kind::Ldx: operands(1); return;
    case Kind::Stx: operands(2); return;
    case Kind::St:
      operands(1);
      to.push_back("st G" + std::to_string(h.value));
      return;
    case Kind::Ldy:
      operands(1);
      to.push_back("ld G" + std::to_string(h.value));
      return;
    case Kind::Sty:
      operands(2);
      to.push_back("ld G" + std::to_string(h.value));
      return;
    case Kind::Sys:
      operands(1);
      if (h.value == 1) to.push_back("trap print");
      if (h.value == 2) to.push_back("trap printc");
      return;
    case Kind::Call: {
      const Def& d = finalDef(callee(h));
      for (std::size_t i = 1; i <= ops; ++i) {
        events(to, x.kids[i]);
        to.push_back("st " + slot(d.list, d.variables - static_cast<int>(i) + 1));
      }
      to.push_back("jal r29 F" + std::to_string(d.list));
      return;
    }
    default: return;  // no head: no code at all
  }
}

const Def& Generator::finalDef(const std::string& fname) const {
  for (std::size_t i = defs_.size(); i-- > 0;)
    if (defs_[i].name == fname) return defs_[i];
  return defs_.front();  // every callee is defined
}

int Generator::finalList(const std::string& fname) const { return finalDef(fname).list; }

int Generator::symbolIndex(const std::string& n) const {
  return KEYWORD_COUNT + static_cast<int>(std::find(order_.begin(), order_.end(), n) - order_.begin());
}

const std::string& Generator::callee(const Node& call) const {
  return order_[static_cast<std::size_t>(call.value - KEYWORD_COUNT)];
}

// The names that are functions now: those defined earlier and the one being defined.
std::vector<std::string> Generator::functions() const {
  std::vector<std::string> known;
  for (const auto& [n, info] : names_)
    if (info.meaning == Meaning::Function) known.push_back(n);
  return known;
}

// Everything that follows from the whole program: a.obj's symbols, the code generator's data
// section, routines and refusal, and the undefined symbols the source explains.
void Generator::finish() {
  p_.heapEnd = 2 + 2 * pairs_;
  bool hasMain =
      std::any_of(defs_.begin(), defs_.end(), [](const Def& d) { return d.name == "main"; });
  p_.start = hasMain ? finalList("main") : 0;

  std::vector<std::string> records;
  int ds = 100;
  for (const std::string& n : order_) {
    const Name& info = names_.at(n);
    if (info.meaning == Meaning::Function) {
      const Def& d = finalDef(n);
      records.push_back(n + " 3 " + std::to_string(d.list) + " " + std::to_string(d.arity) + " " +
                        std::to_string(d.variables));
      if (d.variables > MAX_FRAME_VARIABLES && p_.loadError.empty())
        p_.loadError = "pelkgen: error: function " + n + " (F" + std::to_string(d.list) +
                       ") has " + std::to_string(d.variables) + " parameters and locals, more than the " +
                       std::to_string(MAX_FRAME_VARIABLES) + " a routine's frame holds\n      = fix: give it "
                       "fewer parameters and locals, and keep other values in global variables\n";
      for (int k = 1; k <= d.variables; ++k)
        p_.data += slot(d.list, k) + " " + std::to_string(ds++) + "\n";
    } else if (info.meaning == Meaning::Global) {
      records.push_back(n + " 8 " + std::to_string(info.value) + " 0 0");
      p_.data += "G" + std::to_string(info.value) + " " + std::to_string(ds++) + "\n";
    }
  }
  p_.symbols = std::to_string(records.size()) + "\n";
  for (const std::string& r : records) p_.symbols += r + "\n";

  for (const Def& d : defs_) {
    if (d.list > p_.start) continue;
    std::string c = ";; ";
    std::size_t col = 3;
    for (const std::string& s : funPieces(d, true)) {
      if (col + s.size() > COMMENT_WIDTH) {
        c += "\n;; ";
        col = 3;
      }
      c += s;
      col += s.size();
    }
    p_.routines.push_back({d.list, d.arity, d.variables, c + "\n", {}});
    events(p_.routines.back().events, d.body);
    if (&finalDef(d.name) != &d)
      for (int k = d.variables - d.arity + 1; k <= d.variables; ++k)
        p_.explained[slot(d.list, k)] = Reason::Redefined;
  }
  for (const CallSite& c : calls_) {
    const Def& d = finalDef(c.callee);
    for (int k = d.variables - c.argc + 1; k <= 0; ++k)
      p_.explained[slot(d.list, k)] = Reason::ExtraArgument;
    if (d.list > p_.start) p_.explained["F" + std::to_string(d.list)] = Reason::LateCallee;
  }
  if (wroteG0_) p_.explained["G0"] = Reason::UndeclaredName;
}

Program Generator::run() {
  plan();
  if (rng_.chance(20)) comment();
  for (std::size_t i = 0; i <= plan_.size(); ++i) {
    if (faultAt_ == static_cast<int>(i)) {
      fault();
      return p_;
    }
    if (rng_.chance(40)) let();
    if (i < plan_.size()) def(i);
  }
  if (rng_.chance(10)) {
    if (lastWord_) src_ += ' ';
    src_ += "; the last line has no line feed";
  } else if (rng_.chance(80)) {
    src_ += "\n";
  }
  finish();
  return p_;
}

}  // namespace

Program generate(std::uint64_t seed) { return Generator(seed).run(); }

}  // namespace gen
