// What the page reads out of a source and the chain's outputs: the definitions in the source, each
// function's printed list, its symbol record, its routine in the assembly and the listing, and its
// records in the object code; and where each message points. Everything is derived from the
// texts the programs write, so the views agree with them by construction.

// Splits a text into lines, each keeping its line feed, so that joining them gives the text back.
export function splitLines(text) {
  return text.match(/[^\n]*\n|[^\n]+$/g) ?? [];
}

// A line without its line feed.
const bare = (line) => (line.endsWith('\n') ? line.slice(0, -1) : line);

// The tokens of a Pelk source, with their offsets: "(" and ")" stand alone; every other token
// runs to the next parenthesis, space, tab or line feed; a ";" where a token would begin starts a
// comment that runs to the end of the line.
function* tokens(source) {
  const delimiter = (c) => c === '(' || c === ')' || c === ' ' || c === '\t' || c === '\n';
  let i = 0;
  while (i < source.length) {
    const c = source[i];
    if (c === ' ' || c === '\t' || c === '\n') {
      i++;
    } else if (c === ';') {
      while (i < source.length && source[i] !== '\n') i++;
    } else if (c === '(' || c === ')') {
      yield { text: c, from: i, to: ++i };
    } else {
      const from = i;
      while (i < source.length && !delimiter(source[i])) i++;
      yield { text: source.slice(from, i), from, to: i };
    }
  }
}

// The top-level forms headed by `def`, in source order: { name, from, to }, `to` just past the
// form's closing parenthesis (or the end of the source for a form never closed). `name` is null
// when the word after `def` is no name.
export function definitions(source) {
  const found = [];
  let depth = 0;
  let form = null;  // the top-level form being read: its start, the tokens read in it so far
  for (const token of tokens(source)) {
    if (form && depth === 1 && form.words < 2) {
      if (form.words === 0) form.isDef = token.text === 'def';
      else if (form.isDef) form.name = token.text === '(' || token.text === ')' ? null : token.text;
      form.words++;
    }
    if (token.text === '(') {
      if (depth++ === 0) form = { from: token.from, words: 0, isDef: false, name: null };
    } else if (token.text === ')' && depth > 0 && --depth === 0) {
      if (form.isDef) found.push({ name: form.name, from: form.from, to: token.to });
      form = null;
    }
  }
  if (form?.isDef) found.push({ name: form.name, from: form.from, to: source.length });
  return found;
}

// The definition that holds a source offset (the cursor), as an index into `defs`, or -1.
export function definitionAt(defs, offset) {
  return defs.findIndex((d) => d.from <= offset && offset < d.to);
}

// pelkc's standard output: each function is its name line followed by its list line, which begins
// with "(fun."; the k-th list is the k-th definition's. Returns { nameLine, listLine } per function.
export function printedFunctions(lists) {
  const found = [];
  splitLines(lists).forEach((line, i) => {
    if (line.startsWith('(fun.')) found.push({ nameLine: i - 1, listLine: i });
  });
  return found;
}

// The function records of a.obj: name -> { val, line }. The file is the header line, the pair
// lines, the count line (a single number), then that many symbol lines "name type val arity lv".
const FUNCTION_TYPE = 3;
export function functionRecords(obj) {
  const lines = splitLines(obj).map(bare);
  const records = new Map();
  const countLine = lines.findIndex((line, i) => i > 0 && /^\d+$/.test(line));
  if (countLine < 0) return records;
  const count = Number(lines[countLine]);
  for (let i = countLine + 1; i <= countLine + count && i < lines.length; i++) {
    const [name, type, val] = lines[i].split(' ');
    if (Number(type) === FUNCTION_TYPE && !records.has(name))
      records.set(name, { val: Number(val), line: i });
  }
  return records;
}

// The routines of an assembly text, given as its lines' texts: label number n -> { from, to,
// labelLine } line indices. A routine is the comment lines right before its label ":Fn", the label,
// and the lines up to the next ":F" label or the end command ".e", less the empty lines and comment
// lines that lead to the next routine. `to` is past its last line.
function routines(texts) {
  const found = new Map();
  const isLabel = (t) => /^:F\d+$/.test(t);
  const isBoundary = (t) => isLabel(t) || t.startsWith('.e');
  const isFiller = (t) => t === '' || t.startsWith(';;');
  texts.forEach((text, labelLine) => {
    if (!isLabel(text)) return;
    let from = labelLine;
    while (from > 0 && texts[from - 1].startsWith(';;')) from--;
    let end = labelLine + 1;
    while (end < texts.length && !isBoundary(texts[end])) end++;
    let to = end;
    while (to > labelLine + 1 && isFiller(texts[to - 1])) to--;
    found.set(Number(text.slice(2)), { from, to, labelLine, boundaryLine: end });
  });
  return found;
}

export function assemblyRoutines(asm) {
  return routines(splitLines(asm).map(bare));
}

// The listing's lines: "%4d " with the location counter, then the line as read.
function listingLines(lis) {
  return splitLines(lis).map((line) => {
    const m = /^ *(-?\d+) (.*)$/s.exec(bare(line));
    return m ? { loc: Number(m[1]), text: m[2] } : { loc: NaN, text: bare(line) };
  });
}

// The routines in the listing, with the addresses of their instructions: n -> { from, to,
// labelLine, first, end }, where first is the label's address and end the address of the next
// label or of the end command (one past the routine's last instruction).
export function listingRoutines(lis) {
  const lines = listingLines(lis);
  const found = routines(lines.map((l) => l.text));
  for (const routine of found.values()) {
    routine.first = lines[routine.labelLine].loc;
    const boundary = lines[routine.boundaryLine];
    routine.end = boundary ? boundary.loc : routine.first;
  }
  return found;
}

// The object code's instruction records: the start record "a S" comes first, record k after it
// holds the instruction at address S + k, and the end record "e" comes last. Returns { start,
// count }: instruction k is on line k + 1.
export function objectRecords(kiv) {
  const lines = splitLines(kiv).map(bare);
  const m = /^a (-?\d+)$/.exec(lines[0] ?? '');
  if (!m) return { start: 0, count: 0 };
  const last = lines.length - 1;
  return { start: Number(m[1]), count: lines[last] === 'e' ? last - 1 : last };
}

// The lines of the object code that hold the instructions at addresses first to end - 1.
export function recordLines(records, first, end) {
  const lines = [];
  for (let a = Math.max(first, records.start); a < end && a - records.start < records.count; a++)
    lines.push(a - records.start + 1);
  return lines;
}

// Where each message line points: { line (index into the messages), severity, pane, at (1-based
// line in that pane) }. A failing stage's error names a line of its input: pelkc's "error: ... at
// line N" the source, pelkgen's "error: line N: ..." a.obj and its "error: function N ..." the
// function whose number is N (pane 'function'), kivasm's "line N error : ..." the assembly; a
// warning or note "FILE:N: warning: ..." names its input file.
export const INPUT_PANES = { 'prog.pelk': 'source', 'a.obj': 'obj', 'prog.s': 'asm' };
export function messageLocations(messages) {
  const found = [];
  splitLines(messages).map(bare).forEach((text, line) => {
    let m;
    if ((m = /^([^:\s]+):(\d+): (warning|note|error): /.exec(text)) && INPUT_PANES[m[1]])
      found.push({ line, severity: m[3], pane: INPUT_PANES[m[1]], at: Number(m[2]) });
    else if ((m = /^error: line (\d+): /.exec(text)))
      found.push({ line, severity: 'error', pane: 'obj', at: Number(m[1]) });
    else if ((m = /^error: function (\d+) /.exec(text)))
      found.push({ line, severity: 'error', pane: 'function', at: Number(m[1]) });
    else if ((m = /^error: .* at line (\d+)$/.exec(text)))
      found.push({ line, severity: 'error', pane: 'source', at: Number(m[1]) });
    else if ((m = /^line (\d+) error : /.exec(text)))
      found.push({ line, severity: 'error', pane: 'asm', at: Number(m[1]) });
  });
  return found;
}
