// Pelk's tokens for the editor's colours and bracket matching: "(" and ")", comments from a ";"
// where a token would begin to the end of the line, numbers, keywords and names.
import { StreamLanguage } from '@codemirror/language';

const KEYWORDS = new Set([
  'def', 'let', 'if', 'while', 'do', 'set', 'setv', 'vec', 'new', 'sys', '+', '-', '=', '<', '>',
]);
const WORD = /^[^() \t\n]+/;

export const pelk = StreamLanguage.define({
  name: 'pelk',
  token(stream) {
    if (stream.eatSpace()) return null;
    if (stream.peek() === ';') {
      stream.skipToEnd();
      return 'comment';
    }
    if (stream.eat('(') || stream.eat(')')) return 'paren';
    const word = stream.match(WORD)[0];
    if (KEYWORDS.has(word)) return 'keyword';
    if (/^-?\d*$/.test(word)) return 'number';
    return 'variableName';
  },
  languageData: { commentTokens: { line: ';' } },
});
