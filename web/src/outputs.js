// What the page reads out of the chain's outputs: each function's printed list, its routine in the
// assembly and the listing, and its records in the object code; and where each message stands in
// the messages pane. The function views are derived from the texts the programs write, so they
// agree with them by construction.

// Splits a text into lines, each keeping its line feed, so that joining them gives the text back.
export function splitLines(text) {
  return text.match(/[^\n]*\n|[^\n]+$/g) ?? [];
}

// A line without its line feed.
const bare = (line) => (line.endsWith('\n') ? line.slice(0, -1) : line);

// pelkc's standard output: each function is its name line followed by its list line, which begins
// with "(" and the fun atom's name; the k-th list is the k-th definition's. Returns { nameLine,
// listLine } per function.
export function printedFunctions(lists, funName) {
  const found = [];
  const start = `(${funName}.`;
  splitLines(lists).forEach((line, i) => {
    if (line.startsWith(start)) found.push({ nameLine: i - 1, listLine: i });
  });
  return found;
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

// The listing's lines: "%4d " with the location counter, then the line as read: { loc, text }.
export function listingLines(lis) {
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

// The messages pane: each stage's standard error in turn, as the stage wrote it, and where each
// message (and each of its notes) stands in that text: { text, placed: [{ first, count (its
// lines in the pane), severity, file, line, column, length, text }] }. A message is found by its
// text as rendered, from where the one before it ended; what a stage wrote otherwise is shown as it
// is, unplaced.
export function messagesPane(run, programs) {
  let text = '';
  let lines = 0;
  const placed = [];
  run.stages.forEach((stage, s) => {
    if (!stage.ran) return;
    const err = stage.err;
    let at = 0;
    let line = lines;
    for (const message of run.messages.filter((m) => m.program === programs[s])) {
      for (const part of [message, ...message.notes]) {
        const found = part.rendered === '' ? -1 : err.indexOf(part.rendered, at);
        if (found < 0) continue;
        line += countLines(err.slice(at, found));
        const count = countLines(part.rendered);
        placed.push({ first: line, count, severity: part.severity, file: part.file, line: part.line,
          column: part.column, length: part.length, text: bare(part.rendered.split('\n')[0]) });
        line += count;
        at = found + part.rendered.length;
      }
    }
    text += err;
    lines += countLines(err);
  });
  return { text, placed };
}

const countLines = (text) => {
  let n = 0;
  for (let i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) n++;
  return n;
};
