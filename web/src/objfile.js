// a.obj read back, for the page's views of the cells: the header "start heapFree", one line "i ty
// op arg nxt" per pair i = 2, 4, ..., heapFree - 2, the count of symbol lines, then the symbol
// lines "name type val arity lv". Each record keeps the line (from 0) it stands on.

const numbers = (line) => line.split(' ').map(Number);

// { start, heapFree, pairs: Map(index -> { line, isAtom, op, value, tail }), countLine, symbols:
// [{ name, type, val, arity, lv, line }] }, or null for an empty file (pelkc wrote none). A pair's
// `value` is the atom's value or, when its head is no atom, the head word itself.
export function readObject(text) {
  if (text === '') return null;
  const lines = text.split('\n');
  const [start, heapFree] = numbers(lines[0]);
  const pairs = new Map();
  const countLine = 1 + Math.max(0, (heapFree - 2) / 2);
  for (let line = 1; line < countLine && line < lines.length; line++) {
    const [index, ty, op, value, tail] = numbers(lines[line]);
    pairs.set(index, { line, isAtom: ty === 1, op, value, tail });
  }
  const symbols = [];
  const count = Number(lines[countLine] ?? 0);
  for (let line = countLine + 1; line <= countLine + count && line < lines.length; line++) {
    const [name, ...fields] = lines[line].split(' ');
    const [type, val, arity, lv] = fields.map(Number);
    symbols.push({ name, type, val, arity, lv, line });
  }
  return { start, heapFree, pairs, countLine, symbols };
}

// A head word that is a pair index names a nested list; NIL (0) and atoms (negative) do not.
export const headPair = (pair) => (!pair.isAtom && pair.value > 0 ? pair.value : 0);

// The pairs reachable from `from` through heads and tails, in the order a walk meets them: each
// pair, then its head's list, then its tail. A call atom is a value, not a link to its callee.
export function reachablePairs(object, from) {
  const found = [];
  const seen = new Set();
  const stack = [from];
  while (stack.length) {
    const index = stack.pop();
    const pair = object.pairs.get(index);
    if (!pair || seen.has(index)) continue;
    seen.add(index);
    found.push(index);
    if (pair.tail > 0) stack.push(pair.tail);
    const head = headPair(pair);
    if (head) stack.push(head);
  }
  return found;
}

// For every pair, the function list of the function that holds it: the lowest pair at or above it
// headed by the fun atom (a function's list is its highest pair, and the functions' cells follow
// one another). Pairs above the last function list hold no function and are left out.
export function functionListsOfPairs(object, funOpcode) {
  const holders = new Map();
  let holder = 0;
  for (let at = object.heapFree - 2; at >= 2; at -= 2) {
    const pair = object.pairs.get(at);
    if (pair?.isAtom && pair.op === funOpcode) holder = at;
    if (holder) holders.set(at, holder);
  }
  return holders;
}
