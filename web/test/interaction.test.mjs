// The page as a learner uses it, through puppeteer-core: messages marked at their lines, editing
// the source, picking a definition in the source or a function in a pane, the examples menu and
// the share link.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  ROOT, launchBrowser, nativeOutputs, offlinePage, openPlayground, pageUrl, paneTexts, runCount,
  waitForRuns,
} from './support.mjs';

const example = (name) => readFileSync(join(ROOT, 'examples', name), 'utf8');

let chromium;
before(async () => {
  chromium = await launchBrowser();
});
after(async () => chromium?.close());

async function open(source) {
  const opened = await offlinePage(chromium.browser);
  await openPlayground(opened.page, pageUrl(source));
  return opened;
}

// The editor's lines (1-based) that carry a mark, with its severity, from the line and its gutter.
const editorMarks = (page) =>
  page.evaluate(() => {
    const marks = [];
    const gutter = [...document.querySelectorAll('.cm-lineNumbers .cm-gutterElement')].filter(
      (e) => e.textContent !== '' && e.style.height !== '0px');
    document.querySelectorAll('.cm-content .cm-line').forEach((line, i) => {
      const severity = /pk-line-(\w+)/.exec(line.className)?.[1];
      const gutterSeverity = /pk-gutter-(\w+)/.exec(gutter.find((g) => g.textContent === String(i + 1))?.className ?? '')?.[1];
      if (severity || gutterSeverity) marks.push({ line: i + 1, severity, gutterSeverity, text: line.getAttribute('title') });
    });
    return marks;
  });

// The texts of a pane's lines that carry a class, with their indices.
const paneLines = (page, id, className) =>
  page.evaluate((id, className) => [...document.getElementById(id).children]
    .map((span, i) => ({ i, text: span.textContent, marked: span.classList.contains(className) }))
    .filter((l) => l.marked)
    .map(({ i, text }) => ({ i, text })), id, className);

// The source the page last ran, from the fragment it keeps in step with the editor.
const fragmentSource = async (page) => {
  const hash = await page.evaluate(() => location.hash);
  assert.match(hash, /^#src=[A-Za-z0-9_-]*$/);
  return Buffer.from(hash.slice(5), 'base64url').toString('utf8');
};

async function clickEditorLine(page, startsWith) {
  const lines = await page.$$('.cm-content .cm-line');
  for (const line of lines) {
    if ((await line.evaluate((e) => e.textContent)).startsWith(startsWith)) {
      const box = await line.boundingBox();
      await page.mouse.click(box.x + 12, box.y + box.height / 2);
      return;
    }
  }
  throw new Error(`no editor line starts with ${startsWith}`);
}

describe('messages', () => {
  test('an error of pelkc: its line is marked, the later panes are empty', async () => {
    const source = '(def main () () (sys 1 5))\n(foo)\n';
    const expected = nativeOutputs(source);
    const { page } = await open(source);
    const texts = await paneTexts(page);
    assert.equal(texts.messages, expected.messages);
    assert.match(texts.messages, /^error: unknown keyword at line 2\n$/);
    assert.deepEqual([texts.asm, texts.kiv, texts.lis], ['', '', '']);
    assert.deepEqual(await editorMarks(page), [
      { line: 2, severity: 'error', gutterSeverity: 'error', text: 'error: unknown keyword at line 2' },
    ]);
    assert.deepEqual(await paneLines(page, 'messages', 'error'), [{ i: 0, text: texts.messages }]);
    await page.close();
  });

  test('a warning of pelkc is shown and marked at the line it names', async () => {
    const source = '; count is never declared\n(def main () () (sys 1 count))\n';
    const expected = nativeOutputs(source);
    // The native pelkc's own warnings, "prog.pelk:LINE: warning: TEXT".
    const warnings = expected.messages.split('\n')
      .map((text) => ({ text, m: /^prog\.pelk:(\d+): warning: /.exec(text) }))
      .filter((w) => w.m)
      .map((w) => ({ line: Number(w.m[1]), severity: 'warning', gutterSeverity: 'warning', text: w.text }));
    const { page } = await open(source);
    assert.equal((await paneTexts(page)).messages, expected.messages);
    assert.deepEqual(await editorMarks(page), warnings);
    await page.close();
  });

  test('errors of pelkgen and kivasm mark the line of a.obj and of the assembly they name', async () => {
    const cases = [
      { pane: 'obj', source: readFileSync(join(ROOT, 'tests/cases/pelk/pelkgen-error/input'), 'utf8'), at: /^error: line (\d+): /m },
      { pane: 'asm', source: readFileSync(join(ROOT, 'tests/cases/pelk/kivasm-error/input'), 'utf8'), at: /^line (\d+) error : /m },
    ];
    for (const c of cases) {
      const expected = nativeOutputs(c.source);
      const line = Number(c.at.exec(expected.messages)[1]);
      const { page } = await open(c.source);
      assert.deepEqual((await paneLines(page, c.pane, 'err')).map((l) => l.i), [line - 1], c.pane);
      await page.close();
    }
  });
});

describe('editing and picking a definition', () => {
  test('an edit updates every pane and keeps each pane scrolled where it was', async () => {
    const { page } = await open(example('fact.pelk'));
    const before = await paneTexts(page);
    const scrolled = { asm: 90, lis: 90, kiv: 60, obj: 40 };
    await page.evaluate((s) => {
      for (const [id, top] of Object.entries(s)) document.getElementById(id).scrollTop = top;
    }, scrolled);

    const runs = await runCount(page);
    await clickEditorLine(page, '; fact.pelk');
    await page.keyboard.down('Control');
    await page.keyboard.press('Home');
    await page.keyboard.up('Control');
    await page.keyboard.type('(def twice (x) () (+ x x)) ');
    await waitForRuns(page, runs + 1);

    const source = await fragmentSource(page);
    assert.ok(source.startsWith('(def twice (x) () (+ x x)) ; fact.pelk'), source.slice(0, 60));
    const after = await paneTexts(page);
    const expected = nativeOutputs(source);
    for (const id of ['lists', 'obj', 'asm', 'kiv', 'lis', 'messages']) assert.equal(after[id], expected[id], id);
    assert.notEqual(after.asm, before.asm);
    assert.ok(after.lists.startsWith('twice\n(fun.1.1 '));
    const tops = await page.evaluate((ids) => Object.fromEntries(ids.map((id) => [id, document.getElementById(id).scrollTop])), Object.keys(scrolled));
    assert.deepEqual(tops, scrolled);
    await page.close();
  });

  test('the cursor in a definition shows its list, routine, listing lines and records', async () => {
    const source = example('fact.pelk');
    const expected = nativeOutputs(source);
    const val = Number(/^fact 3 (\d+) /m.exec(expected.obj)[1]);
    const { page } = await open(source);
    await clickEditorLine(page, '(def fact');

    const definition = await page.$eval('.pk-definition', (e) => e.textContent);
    assert.ok(definition.startsWith('(def fact (n) ()'), definition);
    assert.ok(await page.$('.cm-matchingBracket'), 'the bracket at the cursor is matched');

    const lists = await paneLines(page, 'lists', 'sel');
    assert.deepEqual(lists.map((l) => l.text), ['fact\n', expected.lists.split('\n')[expected.lists.split('\n').indexOf('fact') + 1] + '\n']);

    // The routine: its comment, its label :F<val>, every line to its return, and no other label.
    const asm = await paneLines(page, 'asm', 'sel');
    const asmTexts = asm.map((l) => l.text.replace(/\n$/, ''));
    assert.ok(asm.every((l, k) => l.i === asm[0].i + k), 'one block of lines');
    assert.match(asmTexts[0], /^;; \(fun\.1\.1 /);
    assert.deepEqual(asmTexts.filter((t) => t.startsWith(':F')), [`:F${val}`]);
    assert.equal(asmTexts.at(-1), 'jr r29');

    // The listing lists the same lines; the records are the routine's instructions, from its
    // label's address on.
    const lis = await paneLines(page, 'lis', 'sel');
    assert.deepEqual(lis.map((l) => l.text.replace(/\n$/, '').slice(5)), asmTexts);
    const labelAddress = Number(lis.find((l) => l.text.slice(5).startsWith(':F')).text.slice(0, 4));
    const instructions = asmTexts.filter((t) => t !== '' && !t.startsWith(';;') && !t.startsWith(':'));
    const kiv = await paneLines(page, 'kiv', 'sel');
    assert.equal(kiv.length, instructions.length);
    assert.ok(kiv.every((l, k) => l.i === labelAddress + 1 + k), 'the records from the label on');
    assert.deepEqual((await paneLines(page, 'obj', 'sel')).map((l) => l.text), [`${/^fact 3 .*$/m.exec(expected.obj)[0]}\n`]);

    // Out of every definition, nothing is shown.
    await clickEditorLine(page, ';');
    assert.deepEqual(await paneLines(page, 'asm', 'sel'), []);
    assert.equal(await page.$('.pk-definition'), null);
    await page.close();
  });

  test('a function picked in a pane is shown in the source and in the other panes', async () => {
    const source = example('fact.pelk');
    const expected = nativeOutputs(source);
    const val = Number(/^main 3 (\d+) /m.exec(expected.obj)[1]);
    const { page } = await open(source);
    const records = await page.$$('#kiv .l');
    await records.at(-2).click();  // the last instruction record: main's return
    const definition = await page.$eval('.pk-definition', (e) => e.textContent);
    assert.ok(definition.startsWith('(def main () (i)'), definition);
    const asm = (await paneLines(page, 'asm', 'sel')).map((l) => l.text);
    assert.ok(asm.includes(`:F${val}\n`), asm.join(''));
    await page.close();
  });
});

test('a source too deep for the browser shows no output of it, and the page runs on', async () => {
  // As deep as a source within pelkc's length limit goes; the command-line programs run it.
  const depth = 12400;
  const source = `(def main () () ${'(do'.repeat(depth)} 1${')'.repeat(depth)})\n`;
  const { page } = await open(source);
  const state = await page.evaluate(() => document.body.dataset.state);
  const texts = await paneTexts(page);
  if (state === 'failed') {
    assert.deepEqual(Object.values(texts), ['', '', '', '', '', '']);
    assert.match(await page.$eval('#status', (e) => e.textContent), /could not run this source/);
  } else {
    assert.deepEqual(texts, (({ succeeded, ...panes }) => panes)(nativeOutputs(source)));
  }
  const runs = await runCount(page);
  await page.select('#examples', 'gcd.pelk');
  await waitForRuns(page, runs + 1);
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'ready');
  assert.equal((await paneTexts(page)).kiv, nativeOutputs(example('gcd.pelk')).kiv);
  await page.close();
});

describe('examples and the share link', () => {
  test('the examples menu loads each program of examples/', async () => {
    const { page } = await open('');
    const names = await page.$$eval('#examples option', (os) => os.map((o) => o.value).filter(Boolean));
    assert.deepEqual(names, ['fact.pelk', 'fib.pelk', 'gcd.pelk', 'hello.pelk', 'sieve.pelk', 'vecsum.pelk']);
    const runs = await runCount(page);
    await page.select('#examples', 'fib.pelk');
    await waitForRuns(page, runs + 1);
    assert.equal(await fragmentSource(page), example('fib.pelk'));
    assert.equal((await paneTexts(page)).lists, nativeOutputs(example('fib.pelk')).lists);
    await page.close();
  });

  test('a source comes back exactly from its share link', async () => {
    const source = '; naïve — ünïcode, a tab\there, a CR\r in a comment\r\n(def main () () (sys 1 42))';
    const { page } = await open(source);
    await page.click('#share');
    const link = await page.$eval('#link', (e) => e.value);
    const fragment = new URL(link).hash;
    assert.equal(Buffer.from(fragment.slice('#src='.length), 'base64url').toString('utf8'), source);
    assert.equal((await paneTexts(page)).lists, nativeOutputs(source).lists);
    await page.close();
  });
});
