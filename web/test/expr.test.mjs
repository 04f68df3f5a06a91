// The expression under the cursor, followed through every pane (`expr`), and a line of any pane
// leading back to the source it came from, through puppeteer-core. Both read the traces the
// libraries record; the expected lines come from what each form's translation prints.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ROOT, launchBrowser, nativeOutputs, offlinePage, openPlayground, pageUrl } from './support.mjs';

const OVERVIEW = '(def inc (x) () (+ x 1))\n(def main () () (sys 1 (inc 41)))\n';
const LOOP = '(def main (n) (i) (while (< i n) (set i (+ i 1))))\n';
const FACT = readFileSync(join(ROOT, 'examples', 'fact.pelk'), 'utf8');

let chromium;
before(async () => {
  chromium = await launchBrowser();
});
after(async () => chromium?.close());

async function open(source, at) {
  const { page } = await offlinePage(chromium.browser);
  await openPlayground(page, `${pageUrl(source)}&at=${at}`);
  return page;
}

const lines = (text) => text.split('\n');
const marked = (page, id) =>
  page.$$eval(`#${id} .l`, (spans) => spans.flatMap((s, i) => (s.classList.contains('expr') ? [i] : [])));

// The object-code lines of the instructions on some assembly lines, by the addresses the listing
// gives them: record k after the start record holds address start + k. A label line shows the
// address of the instruction after it, but is no instruction: it has no record.
function recordsOf(outputs, asmLines) {
  const start = Number(lines(outputs.kiv)[0].split(' ')[1]);
  const listing = lines(outputs.lis);
  return asmLines.filter((i) => !lines(outputs.asm)[i].startsWith(':'))
    .map((i) => Number(listing[i].slice(0, 4)) - start + 1);
}

// The cursor (LINE:COLUMN), and what its expression became: its sub-list in the lists, its pairs'
// lines of a.obj, the assembly lines (from 1) its translation printed. The forms are not bodies of
// their functions, whose value a routine moves into r31.
const TABLE = [
  { source: OVERVIEW, at: '2:25', what: 'a call', lists: '(call.14 lit.41 )', obj: ['12 1 16 41 0', '14 1 13 10 12'], asm: [28, 29, 30] },
  { source: OVERVIEW, at: '2:31', what: 'a number, the cursor just after it', lists: 'lit.41', obj: ['12 1 16 41 0'], asm: [28] },
  { source: OVERVIEW, at: '1:20', what: 'a parameter, which prints nothing', lists: 'get.1', obj: ['4 1 14 1 2'], asm: [] },
  { source: LOOP, at: '1:27', what: 'a comparison', lists: '(< get.2 get.1 )', obj: ['2 1 14 2 0', '4 1 14 1 2', '6 1 11 0 4'], asm: [16, 17, 18, 19, 20, 21, 22] },
  { source: LOOP, at: '1:42', what: 'an addition with an immediate', lists: '(+ get.2 lit.1 )', obj: ['8 1 16 1 0', '10 1 14 1 8', '12 1 6 0 10'], asm: [25] },
  { source: LOOP, at: '1:35', what: 'set on a local', lists: '(put.2 (+ get.2 lit.1 ))',
    obj: ['8 1 16 1 0', '10 1 14 1 8', '12 1 6 0 10', '14 0 0 12 0', '16 1 15 1 14'], asm: [25, 26] },
  { source: FACT, at: '23:13', what: 'a call in an argument', lists: '(call.18 (- get.1 lit.1 ))',
    obj: ['62 1 16 1 0', '64 1 14 1 62', '66 1 7 0 64', '68 0 0 66 0', '70 1 13 88 68'], asm: [71, 72, 73] },
];

describe('the expression under the cursor in every pane', () => {
  for (const c of TABLE) {
    test(`${c.what} (${c.at})`, async () => {
      const outputs = nativeOutputs(c.source);
      const page = await open(c.source, c.at);
      assert.deepEqual(await page.$$eval('#lists mark.expr', (m) => m.map((e) => e.textContent)), [c.lists]);
      assert.deepEqual((await marked(page, 'obj')).map((i) => lines(outputs.obj)[i]), c.obj);
      const asm = c.asm.map((n) => n - 1);
      assert.deepEqual(await marked(page, 'asm'), asm);
      assert.deepEqual(await marked(page, 'lis'), asm);
      assert.deepEqual(await marked(page, 'kiv'), recordsOf(outputs, asm));
      await page.close();
    });
  }

  test('the pairs of the expression in the drawing of the cells', async () => {
    const page = await open(OVERVIEW, '2:25');
    assert.deepEqual(await page.$$eval('#heap .pair.expr', (g) => g.map((e) => e.dataset.pair)), ['12', '14']);
    await page.close();
  });
});

describe('a line of any pane leads to the source it came from', () => {
  // The pane, the text of the line picked, and the source that is then the expression.
  const table = [
    ['obj', '14 1 13 10 12', '(inc 41)'],
    ['asm', 'add r2 r1 #1', '(+ x 1)'],
    ['lis', '  18 ld r1 #41', '41'],
    ['kiv', 'L 6 29 0', '(inc 41)'],
    ['lists', 'main', '(def main () () (sys 1 (inc 41)))'],  // a name line: its function
  ];
  for (const [pane, text, source] of table) {
    test(`${pane}: ${text}`, async () => {
      const page = await open(OVERVIEW, '1:1');
      const spans = await page.$$(`#${pane} .l`);
      const texts = await Promise.all(spans.map((s) => s.evaluate((e) => e.textContent.replace(/\n$/, ''))));
      await spans[texts.indexOf(text)].click();
      assert.equal(await page.$eval('.pk-expr', (e) => e.textContent), source);
      await page.close();
    });
  }

  test('a character of a list leads to the atom or list it stands in', async () => {
    const page = await open(OVERVIEW, '1:1');
    const line = (await page.$$('#lists .l'))[3];
    // "(fun.0.0 (sys.1 (call.14 lit.41 )))": the 27th character is in lit.41.
    const at = await line.evaluate((span) => {
      const range = document.createRange();
      range.setStart(span.firstChild, 27);
      range.setEnd(span.firstChild, 28);
      const box = range.getBoundingClientRect();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    });
    await page.mouse.click(at.x, at.y);
    assert.equal(await page.$eval('.pk-expr', (e) => e.textContent), '41');
    await page.close();
  });
});
