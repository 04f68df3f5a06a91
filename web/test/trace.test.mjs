// The page's reading of the traces, on traces written by hand for small programs from what the
// libraries record (the outputs are the real ones): the expression under the cursor, what it
// became in every pane, and where a line of a pane came from.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { readObject, reachablePairs } from '../src/objfile.js';
import { SourcePlaces, Traces, byteOfIndex, indexOfByte } from '../src/trace.js';
import { nativeOutputs } from './support.mjs';


// A trace's source range: [line, column, endLine, endColumn], the end one past the last byte.
const on = (line, column, endColumn) => [line, column, line, endColumn];
const NONE = [0, 0, 0, 0];

// main's symbol line gives the symbol type of a function.
function tracesFor(source, trace) {
  const outputs = nativeOutputs(source);
  const object = readObject(outputs.obj);
  const places = new SourcePlaces(source);
  const functionType = object.symbols.find((s) => s.name === 'main').type;
  const traces = new Traces({ run: trace, lists: outputs.lists, object, places, functionType });
  return { traces, outputs, object, places };
}

// (def inc (x) () (+ x 1)) and (def main () () (sys 1 (inc 41))): the pairs as pelkc builds
// them, 2 to 10 for inc and 12 to 22 for main (inc's line is 24 bytes and its line feed).
const OVERVIEW = '(def inc (x) () (+ x 1))\n(def main () () (sys 1 (inc 41)))\n';
const OVERVIEW_TRACE = {
  frontEnd: {
    pairs: [
      NONE,
      on(1, 22, 23),  // 2: lit.1, the operand 1
      on(1, 20, 21),  // 4: get.1, the operand x
      on(1, 17, 24),  // 6: (+ x 1)
      on(1, 1, 25),   // 8: inc's function list, its second pair
      on(1, 1, 25),   // 10: inc's function list
      on(2, 29, 31),  // 12: lit.41
      on(2, 24, 32),  // 14: (inc 41)
      on(2, 24, 32),  // 16: the operand pair that holds (inc 41)
      on(2, 17, 33),  // 18: (sys 1 (inc 41))
      on(2, 1, 34),   // 20
      on(2, 1, 34),   // 22: main's function list
    ],
    printed: [
      // (fun.1.1 (+ get.1 lit.1 ))
      { line: 1, lists: [[10, 0, 26], [10, 1, 8], [6, 9, 25], [6, 10, 11], [4, 12, 17], [2, 18, 23]] },
      // (fun.0.0 (sys.1 (call.14 lit.41 )))
      { line: 3, lists: [[22, 0, 35], [22, 1, 8], [18, 9, 34], [18, 10, 15], [14, 16, 33], [14, 17, 24], [12, 25, 31]] },
    ],
  },
  generator: {
    // The data section and section commands; inc's routine (its body's add at line 12); the
    // blank line; main's routine, with the call's lines 27 to 29 and the trap at 30; the end.
    linePairs: [0, 0, 0, 0, ...Array(8).fill(10), 6, ...Array(7).fill(10), 0,
      ...Array(6).fill(22), 12, 14, 14, 18, ...Array(6).fill(22), 0, 0],
  },
  assembler: {
    lineAddresses: [],
    // One instruction per line: inc's on lines 6 to 19, main's on 23 to 36.
    recordLines: [...Array(14).keys()].map((k) => [6 + k, 6 + k])
      .concat([...Array(14).keys()].map((k) => [23 + k, 23 + k])),
  },
};

describe('the overview program', () => {
  const { traces, outputs, object } = tracesFor(OVERVIEW, OVERVIEW_TRACE);
  const lines = (text) => text.split('\n');

  test('the hand-made trace fits the real outputs', () => {
    assert.equal(OVERVIEW_TRACE.generator.linePairs.length, lines(outputs.asm).length - 1);
    assert.equal(OVERVIEW_TRACE.assembler.recordLines.length, lines(outputs.kiv).length - 3);
    assert.deepEqual(object.symbols.map((s) => [s.name, s.value]), [['inc', 10], ['main', 22]]);
    for (const { line, lists } of OVERVIEW_TRACE.frontEnd.printed)
      for (const [, begin, end] of lists) assert.notEqual(lines(outputs.lists)[line].slice(begin, end).at(-1), ' ');
  });

  // The cursor (an offset: line 2 begins at 25), the expression there, and what is marked.
  const table = [
    { at: 19, what: 'x, a leaf that prints nothing', node: 4, lists: [[1, 'get.1']], obj: [2], asm: [], kiv: [] },
    { at: 17, what: 'the + of (+ x 1)', node: 6, lists: [[1, '(+ get.1 lit.1 )']], obj: [1, 2, 3], asm: ['add r2 r1 #1'], kiv: ['D 7 2 1 1'] },
    { at: 49, what: 'inc in the call', node: 14, lists: [[3, '(call.14 lit.41 )']], obj: [6, 7],
      asm: ['ld r1 #41', 'st F10_1 r1', 'jal r29 F10'], kiv: ['L 2 1 41', 'L 3 1 100', 'L 6 29 0'] },
    { at: 55, what: 'just after 41', node: 12, lists: [[3, 'lit.41']], obj: [6], asm: ['ld r1 #41'], kiv: ['L 2 1 41'] },
    { at: 42, what: 'the sys form', node: 18, lists: [[3, '(sys.1 (call.14 lit.41 ))']], obj: [6, 7, 8, 9],
      asm: ['ld r1 #41', 'st F10_1 r1', 'jal r29 F10', 'trap print r31'], kiv: ['L 2 1 41', 'L 3 1 100', 'L 6 29 0', 'X 31 1 31 0 12'] },
    { at: 24, what: 'the line feed between the definitions', node: 0, lists: [], obj: [], asm: [], kiv: [] },
  ];
  for (const c of table) {
    test(`the cursor on ${c.what}`, () => {
      const node = traces.nodeAt(c.at);
      assert.equal(node, c.node);
      const marks = traces.marks(node);
      assert.deepEqual(marks.lists.map((m) => [m.line, lines(outputs.lists)[m.line].slice(m.from, m.to)]), c.lists);
      assert.deepEqual(marks.obj, c.obj);
      assert.deepEqual(marks.asm.map((i) => lines(outputs.asm)[i]), c.asm);
      assert.deepEqual(marks.lis, marks.asm);
      assert.deepEqual(marks.kiv.map((i) => lines(outputs.kiv)[i]), c.kiv);
    });
  }

  test('the cursor in a definition marks its whole routine, less the blank line after it', () => {
    const marks = traces.marks(traces.nodeAt(27));
    assert.deepEqual(marks.asm, [...Array(16).keys()].map((k) => 21 + k));
    assert.deepEqual(marks.kiv, [...Array(14).keys()].map((k) => 15 + k));
    assert.deepEqual([...marks.pairs].sort((a, b) => a - b), [12, 14, 16, 18, 20, 22]);
  });

  test('a selection is held by the smallest expression around all of it', () => {
    assert.equal(traces.nodeAt(48, 56), 14);  // exactly (inc 41)
    assert.equal(traces.nodeAt(46, 50), 18);  // from "1 " into "inc"
  });

  test('each line of a pane leads to the pair it came from', () => {
    const cases = [
      ['lists', 3, 20, 14],         // in call.14
      ['lists', 3, 16, 14],         // on the "(" of (call.14 ...)
      ['lists', 3, undefined, 22],  // the line as a whole: main's list
      ['lists', 2, undefined, 22],  // main's name line: the list below it
      ['obj', 0, undefined, 22],    // the header names main's list
      ['obj', 7, undefined, 14],
      ['obj', 12, undefined, 0],    // the count line
      ['obj', 13, undefined, 10],   // inc's symbol line
      ['asm', 28, undefined, 14],
      ['asm', 20, undefined, 0],    // the blank line after inc
      ['lis', 12, undefined, 6],
      ['kiv', 21, undefined, 14],   // jal r29 F10
      ['kiv', 0, undefined, 0],     // the start record
    ];
    for (const [pane, line, at, pair] of cases) assert.equal(traces.pairOfLine(pane, line, at), pair, `${pane} ${line} ${at}`);
    assert.deepEqual(traces.rangeOfPair(14), { from: 48, to: 56 });
    assert.equal(OVERVIEW.slice(48, 56), '(inc 41)');
    assert.equal(traces.rangeOfPair(0), null);
  });
});

test('a global\'s symbol line leads nowhere, even where its number is a pair', () => {
  const source = '(let f g)\n(def main () () (set g 1))\n';
  const { traces, object } = tracesFor(source, {
    frontEnd: { pairs: [NONE, on(2, 24, 25), on(2, 17, 26), on(2, 1, 27), on(2, 1, 27)], printed: [] },
    generator: { linePairs: [] },
    assembler: { lineAddresses: [], recordLines: [] },
  });
  const g = object.symbols.find((s) => s.name === 'g');
  assert.equal(g.value, 2);
  assert.ok(object.pairs.has(2));
  assert.equal(traces.pairOfLine('obj', g.line), 0);
});

test('byte columns and string offsets part on characters beyond ASCII', () => {
  // The body é stands at bytes 19 and 20 of line 2, and at index 17 of it.
  const source = '; é\n(def main (é) () é)\n';
  const places = new SourcePlaces(source);
  assert.equal(places.offsetOf(2, 19), 21);
  assert.equal(source[21], 'é');
  assert.deepEqual(places.placeOf(21), { line: 2, column: 19 });
  assert.deepEqual(places.placeOf(source.length), { line: 3, column: 1 });
  assert.equal(places.offsetOf(9, 1), source.length);
  for (const [text, index, byte] of [['aé𝄞b', 1, 1], ['aé𝄞b', 2, 3], ['aé𝄞b', 4, 7], ['aé𝄞b', 5, 8]]) {
    assert.equal(byteOfIndex(text, index), byte);
    assert.equal(indexOfByte(text, byte), index);
  }
  const { traces } = tracesFor(source, {
    // 2: (get.1 ), the body wrapped in a list; 4 and 6: main's function list.
    frontEnd: { pairs: [NONE, on(2, 19, 21), on(2, 1, 22), on(2, 1, 22)], printed: [
      { line: 1, lists: [[6, 0, 18], [6, 1, 8], [2, 9, 17], [2, 10, 15]] }] },
    generator: { linePairs: [] },
    assembler: { lineAddresses: [], recordLines: [] },
  });
  assert.equal(traces.nodeAt(21), 2);
  assert.deepEqual(traces.rangeOfPair(2), { from: 21, to: 22 });
});

test('the pairs reachable from a function list, through heads and tails', () => {
  const object = readObject(nativeOutputs(OVERVIEW).obj);
  assert.deepEqual(reachablePairs(object, 22), [22, 20, 18, 16, 14, 12]);
  assert.deepEqual(reachablePairs(object, 10), [10, 8, 6, 4, 2]);
  assert.deepEqual(reachablePairs(object, 3), []);
});
