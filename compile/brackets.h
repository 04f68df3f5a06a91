// The unclosed-form finder: when the brackets of a top-level form do not pair up as the parser
// needs, it reads the brackets as written and the layout of the lines to say which "(" most likely
// lacks its ")", or which ")" is one too many. A learner indents a form's later lines further
// than the form, so a line that begins no further right than a form still open most likely comes
// after the place where that form's ")" was forgotten; and a line indented further than a form
// that has just been closed most likely belongs inside it.
//
// It runs only once a run has failed, over the source read so far.
#pragma once

#include "compile/error.h"
#include "compile/reader.h"

namespace pelkc {

// The length of what begins at `from` on its line: a token, or a form up to the ")" that closes
// it on that line, else up to the end of its last token there. The offset, line and column of
// `from` are read, not its length: the lines are counted on from it, not from the start of the
// source.
int extentOnLine(const Reader& reader, const Spot& from);

// What the layout says, added to the error as notes and a fix. `open`: the "(" of the top-level
// form concerned.
//   - the source ended inside that form;
void explainUnclosed(const Reader& reader, const Spot& open, Error& e);
//   - the definition that begins there was closed by `closer`, a token other than ")", and
//     `name` is the function's name as messages show it;
void explainWrongCloser(const Reader& reader, const Spot& open, const Spot& closer,
                        const char* name, Error& e);
//   - a ")" stands after that form, where the next one is due (open.line 0: there is none).
void explainExtraCloser(const Reader& reader, const Spot& open, Error& e);

}  // namespace pelkc
