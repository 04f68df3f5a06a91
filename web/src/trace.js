// Where every piece of every output came from, read out of the traces the module records beside
// the outputs:
//
// - pelkc: the source range of each pair it built (a form's first pair: the whole form; an operand
//   pair: its operand; a function list's pairs: the whole definition), and for each list line it
//   printed, every list and atom in it with its node pair and its bytes in the line. A form is
//   named by its first pair, a name or number in operand position by its operand pair: its node
//   pair.
// - pelkgen: for each line of the assembly, the node pair of the innermost form or leaf whose
//   translation printed it (0: none).
// - kivasm: for each instruction record, the assembly lines of its mnemonic and its last operand.
//
// From them: the expression under the cursor, the lines of every pane that it became, and the
// source range any line of any pane came from. Places are byte columns in the traces and string
// indices in the page: the two differ on lines with characters beyond ASCII.
import { reachablePairs } from './objfile.js';

// The widest (sign 1) or narrowest (sign -1) of some entries of a line; the first of equals.
const widest = (entries, sign) =>
  entries.reduce((a, b) => (sign * (b.to - b.from) > sign * (a.to - a.from) ? b : a));

const utf8Length = (codePoint) => (codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4);
const isAscii = (text) => !/[^\x00-\x7f]/.test(text);

// The index in `text` of the character that holds byte `byte` of its UTF-8 form (text.length past
// its end). `ascii`: whether the text is known to be ASCII, for a caller that asks often.
export function indexOfByte(text, byte, ascii = isAscii(text)) {
  if (ascii) return Math.min(byte, text.length);
  let bytes = 0;
  let i = 0;
  while (i < text.length && bytes < byte) {
    const codePoint = text.codePointAt(i);
    bytes += utf8Length(codePoint);
    i += codePoint > 0xffff ? 2 : 1;
  }
  return i;
}

// The number of UTF-8 bytes of text.slice(0, index).
export function byteOfIndex(text, index) {
  if (isAscii(text)) return index;
  let bytes = 0;
  for (let i = 0; i < index;) {
    const codePoint = text.codePointAt(i);
    bytes += utf8Length(codePoint);
    i += codePoint > 0xffff ? 2 : 1;
  }
  return bytes;
}

// Lines and columns of a source as the programs count them (from 1, columns in bytes) against
// string offsets. Only a line feed ends a line.
export class SourcePlaces {
  constructor(source) {
    this.source = source;
    this.lines = source.split('\n');
    this.ascii = this.lines.map(isAscii);
    this.starts = [];
    let start = 0;
    for (const line of this.lines) {
      this.starts.push(start);
      start += line.length + 1;
    }
  }

  // The offset of byte column `column` of line `line`, both from 1; past the end: the source's end.
  offsetOf(line, column) {
    if (line < 1) return 0;
    if (line > this.lines.length) return this.source.length;
    return this.starts[line - 1] + indexOfByte(this.lines[line - 1], Math.max(0, column - 1), this.ascii[line - 1]);
  }

  // { line, column } of an offset.
  placeOf(offset) {
    let low = 0;
    let high = this.starts.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (this.starts[middle] <= offset) low = middle;
      else high = middle - 1;
    }
    return { line: low + 1, column: byteOfIndex(this.lines[low], offset - this.starts[low]) + 1 };
  }
}

export class Traces {
  // `run`: the chain's result (its frontEnd, generator and assembler traces); `lists`: pelkc's
  // standard output; `object`: a.obj as readObject gives it, or null; `functionType`: the symbol
  // type of a function.
  constructor({ run, lists, object, places, functionType }) {
    this.object = object;
    this.functionType = functionType;
    this.places = places;
    this.pairRanges = run.frontEnd.pairs;
    this.linePairs = run.generator.linePairs;
    this.recordLines = run.assembler.recordLines;
    const listLines = lists.split('\n');
    this.printed = new Map();  // list line -> its entries
    this.entries = new Map();  // node pair -> its entries
    this.forms = new Set();    // the node pairs that are forms, not leaves
    for (const { line, lists: found } of run.frontEnd.printed) {
      const text = listLines[line] ?? '';
      const ascii = isAscii(text);
      const entries = found.map(([pair, begin, end]) => {
        const from = indexOfByte(text, begin, ascii);
        return { line, pair, from, to: indexOfByte(text, end, ascii), isList: text[from] === '(' };
      });
      this.printed.set(line, entries);
      for (const entry of entries) {
        if (!this.entries.has(entry.pair)) this.entries.set(entry.pair, []);
        this.entries.get(entry.pair).push(entry);
        if (entry.isList) this.forms.add(entry.pair);
      }
    }
    this.nodes = [];
    for (const pair of this.entries.keys()) {
      const range = this.rangeOfPair(pair);
      if (range) this.nodes.push({ pair, ...range });
    }
  }

  // The source range { from, to } a pair came from, or null.
  rangeOfPair(pair) {
    const r = this.pairRanges[pair >> 1];
    if (!r || r[0] < 1) return null;
    return { from: this.places.offsetOf(r[0], r[1]), to: this.places.offsetOf(r[2], r[3]) };
  }

  // The node pair of the expression at a selection: the smallest form or leaf that holds it. An
  // empty selection (the cursor) is held by a range that it stands in, or by a leaf that ends right
  // there (the cursor just after a name). 0: none.
  nodeAt(from, to = from) {
    let best = null;
    for (const n of this.nodes) {
      const holds = from === to
        ? (n.from <= from && from < n.to) || (n.to === from && !this.forms.has(n.pair))
        : n.from <= from && to <= n.to;
      if (!holds) continue;
      const size = n.to - n.from;
      if (!best || size < best.size || (size === best.size && n.pair > best.pair)) best = { pair: n.pair, size };
    }
    return best ? best.pair : 0;
  }

  // The pairs of an expression: a leaf's own pair; a form's pairs, reachable from its first pair
  // through heads and tails.
  pairsOf(node) {
    if (!this.forms.has(node) || !this.object) return new Set([node]);
    return new Set(reachablePairs(this.object, node));
  }

  // What an expression became, pane by pane: in the lists, its sub-list or atom ({ line, from, to }
  // in the line); the lines of its pairs in a.obj; the assembly lines its translation printed and
  // the same lines of the listing; the records of their instructions; and its pairs.
  marks(node) {
    const none = { lists: [], obj: [], asm: [], lis: [], kiv: [], pairs: new Set() };
    if (!node) return none;
    const isForm = this.forms.has(node);
    const lists = (this.entries.get(node) ?? []).filter((e) => e.isList === isForm)
      .map(({ line, from, to }) => ({ line, from, to }));
    const pairs = this.pairsOf(node);
    const obj = [...pairs].map((p) => this.object?.pairs.get(p)?.line).filter((l) => l !== undefined)
      .sort((a, b) => a - b);
    const asm = [];
    this.linePairs.forEach((pair, line) => {
      if (pairs.has(pair)) asm.push(line);
    });
    const asmLines = new Set(asm);
    const kiv = [];
    this.recordLines.forEach(([first], k) => {
      if (asmLines.has(first)) kiv.push(k + 1);
    });
    return { lists, obj, asm, lis: asm, kiv, pairs };
  }

  // The pair a line of a pane came from (0: none). In the lists, `at` is the string index in the
  // line that was picked (undefined: the line as a whole); a name line stands for the list below it.
  pairOfLine(pane, line, at) {
    switch (pane) {
      case 'lists': {
        const own = this.printed.get(line);
        if (own && at !== undefined) {
          const holding = own.filter((e) => e.from <= at && at < e.to);
          if (holding.length) return widest(holding, -1).pair;
        }
        const entries = own ?? this.printed.get(line + 1);
        return entries?.length ? widest(entries, 1).pair : 0;
      }
      case 'obj':
        return this.pairOfObjectLine(line);
      case 'asm':
      case 'lis':
        return this.linePairs[line] ?? 0;
      case 'kiv': {
        const record = this.recordLines[line - 1];
        return record ? this.linePairs[record[0]] ?? 0 : 0;
      }
      default:
        return 0;
    }
  }

  // a.obj: the header names main's list, a pair line its pair, a function's symbol line its list.
  pairOfObjectLine(line) {
    const object = this.object;
    if (!object) return 0;
    if (line === 0) return object.start;
    if (line < object.countLine) return 2 * line;
    const symbol = object.symbols.find((s) => s.line === line);
    return symbol?.type === this.functionType ? symbol.value : 0;
  }
}

