// a.obj read back, for the page's views of the cells, with the file's own field names: the header
// "start heapEnd", one pair line "index atom opcode value tail" for each pair index = 2, 4, ...,
// heapEnd - 2, the line "count", then `count` symbol records "name type value arity variables".
// Each record keeps the line (from 0) it stands on.

const numbers = (line) => line.split(' ').map(Number);

// { start, heapEnd, pairs: Map(index -> { line, atom, opcode, value, tail }), countLine, symbols:
// [{ name, type, value, arity, variables, line }] }, or null for an empty file (pelkc wrote none).
// A pair's `atom` is 1 for an atom, and then `value` is the atom's value; otherwise `value` is the
// head word itself.
export function readObject(text) {
  if (text === '') return null;
  const lines = text.split('\n');
  const [start, heapEnd] = numbers(lines[0]);
  const pairs = new Map();
  const countLine = 1 + Math.max(0, (heapEnd - 2) / 2);
  for (let line = 1; line < countLine && line < lines.length; line++) {
    const [index, atom, opcode, value, tail] = numbers(lines[line]);
    pairs.set(index, { line, atom, opcode, value, tail });
  }
  const symbols = [];
  const count = Number(lines[countLine] ?? 0);
  for (let line = countLine + 1; line <= countLine + count && line < lines.length; line++) {
    const [name, ...fields] = lines[line].split(' ');
    const [type, value, arity, variables] = fields.map(Number);
    symbols.push({ name, type, value, arity, variables, line });
  }
  return { start, heapEnd, pairs, countLine, symbols };
}

export const isAtom = (pair) => pair.atom === 1;

// A head word that is a pair index names a nested list; NIL (0) and atoms (negative) do not.
export const headPair = (pair) => (!isAtom(pair) && pair.value > 0 ? pair.value : 0);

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
  for (let at = object.heapEnd - 2; at >= 2; at -= 2) {
    const pair = object.pairs.get(at);
    if (pair && isAtom(pair) && pair.opcode === funOpcode) holder = at;
    if (holder) holders.set(at, holder);
  }
  return holders;
}
