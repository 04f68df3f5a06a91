// One function's cells drawn as boxes and arrows: each pair a box of two cells, its head and its
// tail. A list runs from left to right along its tails; a head that is a list points down to that
// list, drawn from the same column on the row below; an atom stands in its head cell in the
// printed notation (a call atom too: a label, not an arrow into the callee); a NIL tail is struck
// through. The layout follows from the pairs alone, so the same cells always give the same
// picture.
import { headPair, isAtom, reachablePairs } from './objfile.js';

// In pixels, for the 11-pixel monospace font of the drawing.
const CHARACTER_WIDTH = 7;
const HEAD_WIDTH = 62;  // at least; wider when an atom needs it
const TAIL_WIDTH = 18;
const ARROW = 22;       // between a box and the next one along a list
const BOX_HEIGHT = 22;
const ROW = BOX_HEIGHT + 34;  // a box, its index above and the arrow below
const MARGIN = 14;

// An atom as the lists show it: "if", "lit.5", "fun.1.2", "sys.1"; `opcodes` maps an opcode
// number to its row of the facts.
export function atomText(opcodes, opcode, value) {
  const info = opcodes.get(opcode);
  if (!info) return `${opcode}.${value}`;
  if (info.form === 'name') return info.name;
  if (info.form === 'function') return `${info.name}.${value >> 8}.${value & 255}`;
  return `${info.name}.${value}`;
}

// Where each pair of a function stands: { pair, column, row }. A pair's head and tail have lower
// indices than the pair itself, so one pass upward gives every list its width (the columns it and
// the lists below it take) and one pass downward gives every pair its place.
export function layOut(object, list) {
  const pairs = reachablePairs(object, list).sort((a, b) => a - b);
  const width = new Map();  // pair -> the columns of the list from it to its end
  const unit = (index) => Math.max(1, width.get(headPair(object.pairs.get(index))) ?? 0);
  for (const index of pairs) width.set(index, unit(index) + (width.get(object.pairs.get(index).tail) ?? 0));
  const place = new Map([[list, { column: 0, row: 0 }]]);
  for (let k = pairs.length - 1; k >= 0; k--) {
    const index = pairs[k];
    const { column, row } = place.get(index);
    const pair = object.pairs.get(index);
    const head = headPair(pair);
    if (head && !place.has(head)) place.set(head, { column, row: row + 1 });
    if (pair.tail > 0 && !place.has(pair.tail)) place.set(pair.tail, { column: column + unit(index), row });
  }
  return pairs.map((pair) => ({ pair, ...place.get(pair) }));
}

const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// The SVG text of a laid-out function: { markup, width, height }. `titleOf(pair)` gives each
// pair's tooltip.
export function drawing(object, boxes, opcodes, titleOf) {
  const at = new Map(boxes.map((b) => [b.pair, b]));
  const atoms = new Map();
  for (const { pair: index } of boxes) {
    const pair = object.pairs.get(index);
    if (isAtom(pair)) atoms.set(index, atomText(opcodes, pair.opcode, pair.value));
  }
  const longest = [...atoms.values()].reduce((most, t) => Math.max(most, t.length), 0);
  const headWidth = Math.max(HEAD_WIDTH, longest * CHARACTER_WIDTH + 10);
  const columnWidth = headWidth + TAIL_WIDTH + ARROW;
  const x = (column) => MARGIN + column * columnWidth;
  const y = (row) => MARGIN + 12 + row * ROW;
  let columns = 0;
  let rows = 0;
  const parts = [];
  for (const { pair: index, column, row } of boxes) {
    columns = Math.max(columns, column + 1);
    rows = Math.max(rows, row + 1);
    const pair = object.pairs.get(index);
    const left = x(column);
    const top = y(row);
    const middle = top + BOX_HEIGHT / 2;
    const tailLeft = left + headWidth;
    const shapes = [
      `<title>${escape(titleOf(index))}</title>`,
      `<text class="index" x="${tailLeft + TAIL_WIDTH}" y="${top - 4}">${index}</text>`,
      `<rect class="head" x="${left}" y="${top}" width="${headWidth}" height="${BOX_HEIGHT}"/>`,
      `<rect class="tail" x="${tailLeft}" y="${top}" width="${TAIL_WIDTH}" height="${BOX_HEIGHT}"/>`,
    ];
    const head = headPair(pair);
    if (isAtom(pair)) {
      shapes.push(`<text class="atom" x="${left + headWidth / 2}" y="${middle + 4}">${escape(atoms.get(index))}</text>`);
    } else if (head && at.has(head)) {
      const below = at.get(head);
      shapes.push(`<circle cx="${left + 10}" cy="${middle}" r="3"/>`,
        `<path class="link" marker-end="url(#heap-arrow)" d="M${left + 10} ${middle} V${y(below.row) - 1}"/>`);
    } else {
      shapes.push(`<text class="nil" x="${left + headWidth / 2}" y="${middle + 4}">NIL</text>`);
    }
    if (pair.tail > 0 && at.has(pair.tail)) {
      const next = at.get(pair.tail);
      shapes.push(`<circle cx="${tailLeft + TAIL_WIDTH / 2}" cy="${middle}" r="3"/>`,
        `<path class="link" marker-end="url(#heap-arrow)" d="M${tailLeft + TAIL_WIDTH / 2} ${middle} H${x(next.column) - 2}"/>`);
    } else {
      shapes.push(`<path class="nil" d="M${tailLeft} ${top + BOX_HEIGHT} L${tailLeft + TAIL_WIDTH} ${top}"/>`);
    }
    parts.push(`<g class="pair" data-pair="${index}">${shapes.join('')}</g>`);
  }
  const width = 2 * MARGIN + Math.max(columns * columnWidth - ARROW, 0);
  const height = 2 * MARGIN + 12 + Math.max(rows * ROW - 34, 0);
  const arrowHead = '<defs><marker id="heap-arrow" viewBox="0 0 8 8" refX="8" refY="4" markerWidth="6" ' +
    'markerHeight="6" orient="auto"><path d="M0 0 L8 4 L0 8 z"/></marker></defs>';
  return { markup: arrowHead + parts.join(''), width, height };
}
