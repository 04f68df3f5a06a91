// The page's readings of a source and of the outputs, on the cases a browser run does not reach:
// token rules that hide or show a parenthesis, forms left open, messages in a stage's standard
// error, and share links in every shape.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { listingRoutines, messagesPane, objectRecords, recordLines, splitLines } from '../src/outputs.js';
import { definitions } from '../src/syntax.js';
import { encodeSource, fragmentFor, readFragment } from '../src/share.js';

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
    assert.deepEqual(definitions(source, 'def').map((d) => [d.name, d.from, d.to]), expected, source);
});

test('definitions keep their parameters and locals', () => {
  const [d] = definitions('(def f (a b) (t) (+ a (vec t b)))', 'def');
  assert.deepEqual([d.parameters, d.locals], [['a', 'b'], ['t']]);
  const [e] = definitions('(def g () (x (y) z) 0)', 'def');
  assert.deepEqual([e.parameters, e.locals], [[], ['x', 'z']]);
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

// A message as the module hands it: its place and its text as the stage rendered it.
const message = (program, severity, file, line, column, rendered, notes = []) =>
  ({ program, severity, file, line, column, length: 1, text: '', fix: '', rendered, notes });

test('each message is found in its stage\'s standard error, notes and all', () => {
  const warning = 'prog.pelk:2:5: warning: w\n    2 | (a b)\n      |     ^\n';
  const note = 'prog.pelk:1:1: note: here\n';
  const error = 'prog.s:3:1: error: e\n';
  const run = {
    stages: [
      { ran: true, err: `${warning}${note}` },
      { ran: true, err: 'written by hand, not a message\n' },
      { ran: true, err: `${error}${error}` },
    ],
    messages: [
      message('pelkc', 'warning', 'prog.pelk', 2, 5, warning, [message('pelkc', 'note', 'prog.pelk', 1, 1, note)]),
      // The same text twice: each message takes the next place, not the first again.
      message('kivasm', 'error', 'prog.s', 3, 1, error),
      message('kivasm', 'error', 'prog.s', 3, 1, error),
      // A message of a stage that does not hold its text is left out.
      message('pelkgen', 'error', 'a.obj', 1, 0, 'a.obj:1: error: not written\n'),
    ],
  };
  const pane = messagesPane(run, ['pelkc', 'pelkgen', 'kivasm']);
  assert.equal(pane.text, run.stages.map((s) => s.err).join(''));
  assert.deepEqual(pane.placed.map((p) => [p.first, p.count, p.severity, p.file, p.line, p.text]), [
    [0, 3, 'warning', 'prog.pelk', 2, 'prog.pelk:2:5: warning: w'],
    [3, 1, 'note', 'prog.pelk', 1, 'prog.pelk:1:1: note: here'],
    [5, 1, 'error', 'prog.s', 3, 'prog.s:3:1: error: e'],
    [6, 1, 'error', 'prog.s', 3, 'prog.s:3:1: error: e'],
  ]);
  const stopped = messagesPane({ stages: [{ ran: true, err: 'x\n' }, { ran: false, err: '' }, { ran: false, err: '' }], messages: [] },
    ['pelkc', 'pelkgen', 'kivasm']);
  assert.deepEqual(stopped, { text: 'x\n', placed: [] });
});

test('share links carry the UTF-8 bytes in base64url, and the cursor', () => {
  for (const source of ['', 'a', 'ab', 'abc', '(def main () () (sys 1 42))\n', 'é\r\n\t€ 𝄞 \u007f', '\ufeffBOM'])
    assert.deepEqual(readFragment(fragmentFor(source)), { source, at: null, problem: null });
  assert.equal(encodeSource('\u00ff\u00fe?>'), 'w7_Dvj8-');
  assert.equal(fragmentFor('ab', { line: 3, column: 14 }), '#src=YWI&at=3:14');
  assert.deepEqual(readFragment('#src=YWI&at=3:14'), { source: 'ab', at: { line: 3, column: 14 }, problem: null });
  assert.equal(readFragment('#src=YWI=').source, 'ab', 'padding is accepted');
  for (const at of ['0:1', '1:0', '1', 'x:y', ''])
    assert.deepEqual(readFragment(`#src=YWI&at=${at}`), { source: 'ab', at: null, problem: null }, at);
  for (const fragment of ['', '#'])
    assert.deepEqual(readFragment(fragment), { source: null, at: null, problem: null }, fragment);
});

test('a broken share link says what is wrong with it', () => {
  const table = [
    ['#source=YQ', 'it has no "src=" part, only "#source=YQ"'],
    ['#src', 'it has no "src=" part, only "#src"'],
    ['#src=a+b/', 'the text after "src=" has characters that base64url does not use (it takes letters, digits, "-" and "_")'],
    ['#src=YWIxY', 'the text after "src=" is cut short: its last group of four characters holds only one'],
  ];
  for (const [fragment, problem] of table)
    assert.deepEqual(readFragment(fragment), { source: null, at: null, problem }, fragment);
});
