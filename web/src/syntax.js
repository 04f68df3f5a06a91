// Pelk's tokens as pelkc reads them, for the editor's colours and for the definitions the page
// finds in a source: "(" and ")" stand alone; spaces, tabs and line feeds separate tokens; a ";"
// where a token would begin starts a comment that runs to the end of the line; every other token
// runs to the next parenthesis, space, tab or line feed.

const isSeparator = (c) => c === ' ' || c === '\t' || c === '\n';
const isParenthesis = (c) => c === '(' || c === ')';

// The token that begins at `at` in `text` (at < text.length): its kind ('blank', 'comment',
// 'paren' or 'word') and where it ends. Blanks and comments come back as tokens too, so that the
// editor can colour a line piece by piece.
export function scanToken(text, at) {
  const c = text[at];
  let to = at + 1;
  if (isSeparator(c)) {
    while (to < text.length && isSeparator(text[to])) to++;
    return { kind: 'blank', to };
  }
  if (c === ';') {
    while (to < text.length && text[to] !== '\n') to++;
    return { kind: 'comment', to };
  }
  if (isParenthesis(c)) return { kind: 'paren', to };
  while (to < text.length && !isSeparator(text[to]) && !isParenthesis(text[to])) to++;
  return { kind: 'word', to };
}

// The parentheses and words of a source, with their offsets: { text, from, to }.
export function* tokens(source) {
  for (let at = 0; at < source.length;) {
    const { kind, to } = scanToken(source, at);
    if (kind === 'paren' || kind === 'word') yield { text: source.slice(at, to), from: at, to };
    at = to;
  }
}

// An optional "-" followed by nothing but digits (the lone "-" included): pelkc's numbers.
export const isNumber = (word) => /^-?[0-9]*$/.test(word);

// The top-level forms that begin with `definitionWord` (pelkc's, from the module's facts), in source
// order: { name, from, to, parameters, locals }. `to` is just past the form's closing parenthesis (the end of the source
// for a form never closed); `name` is null when the word after the definition word is no name;
// parameters and locals are the words of the third and fourth elements when they are lists.
export function definitions(source, definitionWord) {
  const found = [];
  let depth = 0;
  let form = null;  // the top-level form being read
  let element = 0;  // the element of `form` being read: 0 for its first word
  for (const token of tokens(source)) {
    if (token.text === '(') {
      if (depth === 0) form = { from: token.from, isDefinition: false, name: null, parameters: [], locals: [] };
      depth++;
      continue;
    }
    if (token.text === ')') {
      if (depth === 0) continue;
      if (--depth === 0) {
        if (form.isDefinition) found.push(finished(form, token.to));
        form = null;
        element = 0;
      } else if (depth === 1) {
        element++;
      }
      continue;
    }
    if (!form) continue;
    if (depth === 1) {
      if (element === 0) form.isDefinition = token.text === definitionWord;
      else if (element === 1 && form.isDefinition) form.name = token.text;
      element++;
    } else if (depth === 2 && (element === 2 || element === 3)) {
      (element === 2 ? form.parameters : form.locals).push(token.text);
    }
  }
  if (form?.isDefinition) found.push(finished(form, source.length));
  return found;
}

const finished = ({ from, name, parameters, locals }, to) => ({ name, from, to, parameters, locals });

// The definition that holds a source offset (the cursor), as an index into `defs`, or -1.
export function definitionAt(defs, offset) {
  return defs.findIndex((d) => d.from <= offset && offset < d.to);
}
