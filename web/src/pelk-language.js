// Pelk's colours and bracket matching in the editor, from the page's one tokenizer. The keywords
// are pelkc's own, as the module reports them: the definition word among them.
import { StreamLanguage } from '@codemirror/language';
import { isNumber, scanToken } from './syntax.js';

const STYLES = { blank: null, comment: 'comment', paren: 'paren' };

export function pelkLanguage(keywords) {
  const isKeyword = new Set(keywords);
  return StreamLanguage.define({
    name: 'pelk',
    token(stream) {
      // A line is a text of its own: no token runs past a line feed.
      const { kind, to } = scanToken(stream.string, stream.pos);
      const word = stream.string.slice(stream.pos, to);
      stream.pos = to;
      if (kind !== 'word') return STYLES[kind];
      if (isKeyword.has(word)) return 'keyword';
      return isNumber(word) ? 'number' : 'variableName';
    },
    languageData: { commentTokens: { line: ';' } },
  });
}
