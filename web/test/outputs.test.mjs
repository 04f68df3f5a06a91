// The page's readings of a source and of the outputs, on the cases a browser run does not reach:
// token rules that hide or show a parenthesis, forms left open, and share links in every shape.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { definitions, listingRoutines, messageLocations, objectRecords, recordLines, splitLines } from '../src/outputs.js';
import { decodeSource, encodeSource, fragmentFor } from '../src/share.js';

test('definitions follow the reader: comments, tokens and forms left open', () => {
  const table = [
    ['(def f () () 1)\n(def main () () (f))', [['f', 0, 15], ['main', 16, 36]]],
    // A ";" begins a comment only where a token would begin; parentheses in a comment do not count.
    ['; (def no () () 0)\n(def a () () x;y)(let g)', [['a', 19, 36]]],
    ['(def a () () (do 1 ; )\n 2))', [['a', 0, 27]]],
    // Only the first word of a top-level form makes a definition; one never closed runs to the end.
    ['(let def)\n(do (def x))\n(def open () () (+ 1', [['open', 23, 43]]],
    ['(def (x) () 1)', [[null, 0, 14]]],
    ['\t(def\ttab\t()\t()\t1)', [['tab', 1, 18]]],
  ];
  for (const [source, expected] of table)
    assert.deepEqual(definitions(source).map((d) => [d.name, d.from, d.to]), expected, source);
});

test('splitLines gives the text back', () => {
  for (const text of ['', 'a', 'a\n', '\n\n', 'a\nb', 'a\n\nb\n'])
    assert.equal(splitLines(text).join(''), text);
  assert.deepEqual(splitLines('a\n\nb'), ['a\n', '\n', 'b']);
});

test('routines in the listing, and their records, from a start address other than 0', () => {
  const lis = ['   7 .s', '   7 .a 7', '   7 .c', '   7 ;; (fun.0.0 (lit.1 ))', '   7 :F8', '   7 ld r1 #1',
    '   8 jr r29', '   9 ', '   9 ;; (fun.0.0 (lit.2 ))', '   9 :F20', '   9 :L1', '   9 jr r29', '  10 ',
    '  10 .e', ''].join('\n');
  const routines = listingRoutines(lis);
  assert.deepEqual([...routines.keys()], [8, 20]);
  assert.deepEqual(routines.get(8), { from: 3, to: 7, labelLine: 4, boundaryLine: 9, first: 7, end: 9 });
  assert.deepEqual(routines.get(20), { from: 8, to: 12, labelLine: 9, boundaryLine: 13, first: 9, end: 10 });
  const records = objectRecords('a 7\nD 1 1 0 1\nX 31 29 0 0 11\nX 31 29 0 0 11\ne\n');
  assert.deepEqual(records, { start: 7, count: 3 });
  assert.deepEqual(recordLines(records, 7, 9), [1, 2]);
  assert.deepEqual(recordLines(records, 9, 10), [3]);
});

test('messages point at the lines they name', () => {
  const messages = [
    'prog.pelk:3: warning: count is not declared; it is taken as global 0',
    'prog.pelk:1: note: first seen here',
    'error: unexpected end of input at line 4',
    'error: line 6: function record 1 (main) has 28 parameters and locals, outside 0 to 27',
    'error: function 14 calls 6, which no function record names',
    'line 11 error : undefined symbol symbol G0',
    '(def main () () (let x))',
    '',
  ].join('\n');
  assert.deepEqual(messageLocations(messages).map(({ line, severity, pane, at }) => [line, severity, pane, at]), [
    [0, 'warning', 'source', 3], [1, 'note', 'source', 1], [2, 'error', 'source', 4],
    [3, 'error', 'obj', 6], [4, 'error', 'function', 14], [5, 'error', 'asm', 11],
  ]);
});

test('share links carry the UTF-8 bytes in base64url', () => {
  for (const source of ['', 'a', 'ab', 'abc', '(def main () () (sys 1 42))\n', 'é\r\n\t€ 𝄞 \u007f', '\ufeffBOM'])
    assert.equal(decodeSource(fragmentFor(source)), source);
  assert.equal(encodeSource('\u00ff\u00fe?>'), 'w7_Dvj8-');
  assert.equal(decodeSource('#src=YWI='), 'ab', 'padding is accepted');
  assert.equal(decodeSource('#src=YWI'), 'ab');
  for (const fragment of ['', '#', '#source=YQ', '#src=a+b/', '#src=Y'])
    assert.equal(decodeSource(fragment), null, fragment);
});
