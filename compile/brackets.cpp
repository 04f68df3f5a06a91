#include "compile/brackets.h"

#include <vector>

#include "compile/text.h"

namespace pelkc {

namespace {

// Columns as the layout shows them: a tab moves to the next multiple of this.
constexpr int TAB_STOP = 8;

struct Token {
  Spot at;
  int visual;  // its column as shown, tabs expanded
  char first;
};

// The tokens of the source from a position, with the columns they are shown at.
class Tokens {
 public:
  Tokens(const Reader& reader, const Spot& from) : reader_(reader) {
    at_.next = from.offset;
    at_.line = from.line;
    at_.lineStart = from.offset - (from.column - 1);
  }

  bool next(Token& t) {
    skipBlanks(reader_.source(), reader_.end(), at_);
    if (at_.next >= reader_.end()) return false;
    const char* s = reader_.source() + at_.next;
    int length = tokenLength(s);
    if (at_.next + length > reader_.end()) length = reader_.end() - at_.next;
    t.at = {at_.next, at_.line, at_.next - at_.lineStart + 1, length};
    t.visual = visualColumn(at_.next);
    t.first = s[0];
    at_.next += length;
    return true;
  }

 private:
  // Counts from the start of the line the first time, then on from the last token of the line.
  int visualColumn(int offset) {
    if (shownLine_ != at_.line) {
      shownLine_ = at_.line;
      shownOffset_ = at_.lineStart;
      shown_ = 1;
    }
    for (; shownOffset_ < offset; ++shownOffset_)
      shown_ = reader_.source()[shownOffset_] == '\t' ? ((shown_ - 1) / TAB_STOP + 1) * TAB_STOP + 1
                                                      : shown_ + 1;
    return shown_;
  }

  const Reader& reader_;
  Cursor at_;
  int shownLine_ = 0, shownOffset_ = 0, shown_ = 1;
};

bool isOpen(const Token& t) { return t.first == '(' && t.at.length == 1; }
bool isClose(const Token& t) { return t.first == ')' && t.at.length == 1; }

// What the brackets and the lines say, from a top-level "(" until the ")" that closes it as
// written, or the end of the source.
struct Layout {
  int closedAt = -1;     // that ")", or -1
  // The form that most likely lacks its ")" at the end of line `lacksAt`, as line `lineAfter`
  // begins no further right than it (line 0: none found).
  Spot lacking{};
  int lacksAt = 0, lineAfter = 0;
  // The ")" that most likely closes a form too early, as the line after it is indented further
  // than that form (line 0: none found).
  Spot tooEarly{};
};

struct Open {
  Token token;
  int widest;  // the largest column shown among this entry and those below it
};

Layout readLayout(const Reader& reader, const Spot& open) {
  Layout layout;
  Tokens tokens(reader, open);
  std::vector<Open> stack;  // this runs once, after the run has failed
  Token t{}, last{};
  Open closedLast{};        // the form that the last ")" closed, and its ")"
  Token closer{};
  bool first = true;
  while (tokens.next(t)) {
    if (!first && t.at.line != last.at.line) {
      // t begins a line.
      if (layout.lacking.line == 0 && !stack.empty()) {
        const bool aligned = isClose(t) && stack.back().token.visual == t.visual;
        const std::size_t top = stack.size() - (aligned ? 1 : 0);
        if (top > 0 && stack[top - 1].widest >= t.visual) {
          std::size_t k = top;
          while (stack[k - 1].token.visual < t.visual) --k;
          layout.lacking = stack[k - 1].token.at;
          layout.lacksAt = last.at.line;
          layout.lineAfter = t.at.line;
        }
      }
      if (layout.tooEarly.line == 0 && closer.at.line == last.at.line && closer.at.line > 0 &&
          closedLast.token.visual < t.visual &&
          (stack.empty() || stack.back().token.visual < closedLast.token.visual)) {
        layout.tooEarly = closer.at;
      }
    }
    first = false;
    last = t;
    if (isOpen(t)) {
      const int widest = stack.empty() ? t.visual : std::max(t.visual, stack.back().widest);
      stack.push_back({t, widest});
    } else if (isClose(t)) {
      if (stack.empty()) break;  // a ")" too many: the top-level form ended before it
      closedLast = stack.back();
      closer = t;
      stack.pop_back();
      if (stack.empty()) {
        layout.closedAt = t.at.offset;
        break;
      }
    }
  }
  return layout;
}

// A form's place with its extent to be found on its line.
Spot formAt(Spot s) {
  s.length = 0;
  return s;
}

// The form that most likely lacks its ")", as a note and a fix; false when none is found.
bool noteLacking(const Layout& layout, Error& e) {
  if (layout.lacking.line == 0) return false;
  e.note(formAt(layout.lacking),
         "this form most likely lacks its ')' at the end of line %d: line %d begins no further "
         "right than the form", layout.lacksAt, layout.lineAfter);
  e.fix("add ')' at the end of line %d", layout.lacksAt);
  return true;
}

bool noteTooEarly(const Layout& layout, Error& e) {
  if (layout.tooEarly.line == 0) return false;
  e.note(layout.tooEarly,
         "this ')' most likely closes its form too early: the next line is indented further "
         "than that form");
  e.fix("remove the ')' at line %d, column %d", layout.tooEarly.line, layout.tooEarly.column);
  return true;
}

}  // namespace

int extentOnLine(const Reader& reader, const Spot& from) {
  const int offset = from.offset;
  Tokens tokens(reader, from);
  Token t{};
  int depth = 0, end = offset + 1;
  while (tokens.next(t) && t.at.line == from.line) {
    end = t.at.offset + t.at.length;
    if (isOpen(t)) ++depth;
    if (isClose(t)) --depth;
    if (depth <= 0) break;
  }
  return end - offset;
}

void explainUnclosed(const Reader& reader, const Spot& open, Error& e) {
  if (!noteLacking(readLayout(reader, open), e)) e.fix("close it with ')' where it ends");
}

void explainWrongCloser(const Reader& reader, const Spot& open, const Spot& closer,
                        const char* name, Error& e) {
  const Layout layout = readLayout(reader, open);
  const Printable token(reader.source() + closer.offset, closer.length, true);
  if (layout.lacking.offset == open.offset && layout.lacking.line > 0) {
    // The definition itself lacks its ")": one note says both.
    e.note(formAt(open), "the definition of %s that begins here took %s on line %d for its "
           "closing ')': it most likely lacks its ')' at the end of line %d, as line %d begins no "
           "further right than it", name, token.text(), closer.line, layout.lacksAt,
           layout.lineAfter);
    e.fix("add ')' at the end of line %d", layout.lacksAt);
    return;
  }
  e.note(formAt(open), "the definition of %s that begins here took %s on line %d for its closing "
         "')'", name, token.text(), closer.line);
  if (noteLacking(layout, e) || noteTooEarly(layout, e)) return;
  if (layout.closedAt > closer.offset) {
    e.note(closer, "a second expression of its body begins here");
    e.fix("a definition has one body: wrap its expressions in (do ...)");
  }
}

void explainExtraCloser(const Reader& reader, const Spot& open, Error& e) {
  if (open.line > 0 && noteTooEarly(readLayout(reader, open), e)) return;
  e.fix("remove this ')'");
}

}  // namespace pelkc
