// The page as a learner uses it, through puppeteer-core: messages marked at their places, editing
// the source, picking a definition in the source or a function in a pane, the examples menu, the
// share link with its cursor, a broken link and a source nested as deep as pelkc takes.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  PAGE, ROOT, afterFrames, launchBrowser, nativeMessages, nativeOutputs, offlinePage, openPlayground,
  pageUrl, paneTexts, runCount, waitForRuns,
} from './support.mjs';
import { pathToFileURL } from 'node:url';

const example = (name) => readFileSync(join(ROOT, 'examples', name), 'utf8');
const goldenInput = (name) => readFileSync(join(ROOT, 'tests/cases/pelk', name, 'input'), 'utf8');

let chromium;
before(async () => {
  chromium = await launchBrowser();
});
after(async () => chromium?.close());

async function open(source, fragment = '') {
  const opened = await offlinePage(chromium.browser);
  await openPlayground(opened.page, source === null ? `${pathToFileURL(PAGE).href}${fragment}` : pageUrl(source) + fragment);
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
      if (severity || gutterSeverity) marks.push({ line: i + 1, severity, gutterSeverity });
    });
    return marks;
  });

// The texts of a pane's lines that carry a class, with their indices.
const paneLines = (page, id, className) =>
  page.evaluate((id, className) => [...document.getElementById(id).querySelectorAll('.l')]
    .map((span, i) => ({ i, text: span.textContent, marked: span.classList.contains(className) }))
    .filter((l) => l.marked)
    .map(({ i, text }) => ({ i, text })), id, className);

// The source and the cursor the page last ran, from the fragment it keeps in step with the editor.
const fragmentOf = (hash) => {
  const m = /^#src=([A-Za-z0-9_-]*)(?:&at=(\d+):(\d+))?$/.exec(hash);
  assert.ok(m, hash);
  return { source: Buffer.from(m[1], 'base64url').toString('utf8'), at: m[2] ? `${m[2]}:${m[3]}` : null };
};
const fragmentSource = async (page) => fragmentOf(await page.evaluate(() => location.hash)).source;

// The editor's line and byte column that hold the cursor (1-based; the source is ASCII), from the
// active line and the document's selection.
const editorCursor = (page) =>
  page.evaluate(() => {
    const lines = [...document.querySelectorAll('.cm-content .cm-line')];
    const active = lines.find((l) => l.classList.contains('cm-activeLine'));
    const selection = window.getSelection();
    const before = document.createRange();
    before.setStart(active, 0);
    before.setEnd(selection.focusNode, selection.focusOffset);
    return { line: lines.indexOf(active) + 1, column: before.toString().length + 1 };
  });

// The editor's line that holds the cursor (1-based), by its number in the gutter, and whether it
// is in view.
const cursorLine = (page) =>
  page.evaluate(() => {
    const line = document.querySelector('.cm-activeLine').getBoundingClientRect();
    const scroller = document.querySelector('.cm-scroller').getBoundingClientRect();
    return { line: Number(document.querySelector('.cm-activeLineGutter').textContent),
      inView: scroller.top <= line.top && line.bottom <= scroller.bottom };
  });

async function clickEditorLine(page, startsWith, x = 12) {
  const lines = await page.$$('.cm-content .cm-line');
  for (const line of lines) {
    if ((await line.evaluate((e) => e.textContent)).startsWith(startsWith)) {
      const box = await line.boundingBox();
      await page.mouse.click(box.x + x, box.y + box.height / 2);
      return;
    }
  }
  throw new Error(`no editor line starts with ${startsWith}`);
}

describe('messages', () => {
  test('a failing pelkc: its own error line is marked in its output, the later panes are empty', async () => {
    const source = '(def main () () (sys 1 5))\n(foo)\n';
    const expected = nativeOutputs(source);
    const { page } = await open(source);
    const texts = await paneTexts(page);
    assert.deepEqual(texts, (({ succeeded, ...panes }) => panes)(expected));
    assert.deepEqual([texts.asm, texts.kiv, texts.lis], ['', '', '']);
    assert.deepEqual(await paneLines(page, 'lists', 'err'), [{ i: 2, text: 'error: unknown keyword at line 2\n' }]);
    assert.match(await page.$eval('#status', (e) => e.textContent), /pelkc: exit status 1 · pelkgen: not run/);
    await page.close();
  });

  test('a failing kivasm: its whole output, the error, is marked', async () => {
    const source = goldenInput('kivasm-error');
    const expected = nativeOutputs(source);
    const { page } = await open(source);
    assert.deepEqual((await paneLines(page, 'kiv', 'err')).map((l) => l.text).join(''), expected.kiv);
    assert.notEqual(expected.kiv, '');
    // The error is no object code: none of its lines is explained as a record.
    assert.deepEqual(await page.$$eval('#kiv .l', (spans) => spans.filter((s) => s.title !== '').length), 0);
    await page.close();
  });

  // Each message, and each of its notes, marks the place it names: the editor's line for the
  // source, the line of a.obj or of the assembly. In the messages pane each stands once, in the
  // order reported, every one of its lines with its severity; a click on it goes to its place.
  const cases = [
    ['a warning of pelkc', '; count is never declared\n(def main () () (sys 1 count))\n'],
    ['an error of pelkc, with a note', '(def main () ()\n  (foo 1)\n'],
    ['an error of pelkgen', goldenInput('pelkgen-error')],
    ['an error of kivasm', goldenInput('kivasm-error')],
  ];
  // A message's first line as the programs render it.
  const firstLine = (m) => `${m.file ? `${m.file}:${m.line}:${m.column}` : m.program}: ${m.severity}: ${m.text}\n`;
  for (const [name, source] of cases) {
    test(`${name} is marked at its place`, async () => {
      const messages = nativeMessages(source);
      assert.ok(messages.length > 0, 'the programs report a message');
      const { page } = await open(source);
      const rank = { error: 0, warning: 1, note: 2 };
      const inSource = new Map();
      for (const m of messages.filter((x) => x.file === 'prog.pelk').sort((a, b) => rank[a.severity] - rank[b.severity]))
        if (!inSource.has(m.line)) inSource.set(m.line, m.severity);
      assert.deepEqual(await editorMarks(page), [...inSource].sort((a, b) => a[0] - b[0])
        .map(([line, severity]) => ({ line, severity, gutterSeverity: severity })));
      for (const [pane, file] of [['obj', 'a.obj'], ['asm', 'prog.s']]) {
        const lines = [...new Set(messages.filter((m) => m.file === file).map((m) => m.line - 1))].sort((a, b) => a - b);
        assert.deepEqual((await paneLines(page, pane, 'err')).map((l) => l.i), lines, pane);
      }

      const pane = await page.$$eval('#messages .l', (spans) => spans.map((s) => ({
        text: s.textContent, severities: ['error', 'warning', 'note'].filter((c) => s.classList.contains(c)) })));
      const starts = [];
      let next = 0;
      let severity = null;
      const expected = pane.map(({ text }, i) => {
        if (next < messages.length && text === firstLine(messages[next])) {
          starts.push(i);
          severity = messages[next++].severity;
        }
        return severity ? [severity] : [];
      });
      assert.equal(next, messages.length, `every message in the pane, in order:\n${pane.map((l) => l.text).join('')}`);
      assert.deepEqual(pane.map((l) => l.severities), expected);

      const spans = await page.$$('#messages .l');
      for (const [k, m] of messages.entries()) {
        await spans[starts[k]].click();
        if (m.file === 'prog.pelk') {
          assert.deepEqual(await editorCursor(page), { line: m.line, column: m.column }, firstLine(m));
        } else if (m.file !== '') {
          const id = { 'a.obj': 'obj', 'prog.s': 'asm' }[m.file];
          assert.deepEqual((await paneLines(page, id, 'focus')).map((l) => l.i), [m.line - 1], firstLine(m));
        }
      }
      await page.close();
    });
  }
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
    await afterFrames(page);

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
    const list = Number(/^fact 3 (\d+) /m.exec(expected.obj)[1]);
    const { page } = await open(source);
    await clickEditorLine(page, '(def fact');

    const definition = await page.$eval('.pk-definition', (e) => e.textContent);
    assert.ok(definition.startsWith('(def fact (n) ()'), definition);
    assert.ok(await page.$('.cm-matchingBracket'), 'the bracket at the cursor is matched');

    const lists = await paneLines(page, 'lists', 'sel');
    assert.deepEqual(lists.map((l) => l.text), ['fact\n', expected.lists.split('\n')[expected.lists.split('\n').indexOf('fact') + 1] + '\n']);

    // The routine: its comment, its label :F<list>, every line to its return, and no other label.
    const asm = await paneLines(page, 'asm', 'sel');
    const asmTexts = asm.map((l) => l.text.replace(/\n$/, ''));
    assert.ok(asm.every((l, k) => l.i === asm[0].i + k), 'one block of lines');
    assert.match(asmTexts[0], /^;; \(fun\.1\.1 /);
    assert.deepEqual(asmTexts.filter((t) => t.startsWith(':F')), [`:F${list}`]);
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
    const list = Number(/^main 3 (\d+) /m.exec(expected.obj)[1]);
    const { page } = await open(source);
    const records = await page.$$('#kiv .l');
    await records.at(-2).click();  // the last instruction record: main's return
    const definition = await page.$eval('.pk-definition', (e) => e.textContent);
    assert.ok(definition.startsWith('(def main () (i)'), definition);
    const asm = (await paneLines(page, 'asm', 'sel')).map((l) => l.text);
    assert.ok(asm.includes(`:F${list}\n`), asm.join(''));
    await page.close();
  });
});

test('a source nested as deep as pelkc takes runs through every stage', async () => {
  // 12,400 levels: as deep as a source within pelkc's length limit goes.
  const depth = 12400;
  const source = `(def main () () ${'(do'.repeat(depth)} 1${')'.repeat(depth)})\n`;
  const expected = nativeOutputs(source);
  assert.equal(expected.succeeded, 3);
  const { page, errors } = await open(source);
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'ready');
  assert.deepEqual(await paneTexts(page), (({ succeeded, ...panes }) => panes)(expected));
  assert.deepEqual(errors, []);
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

  test('a source and the cursor come back exactly from the share link', async () => {
    const source = '; naïve — ünïcode, a tab\there, a CR\r in a comment\r\n(def main () () (sys 1 42))';
    const { page } = await open(source);
    // After "; naïve", 7 characters and 8 bytes: the cursor stands at byte column 9.
    await clickEditorLine(page, '; naïve');
    await page.keyboard.press('Home');
    for (let k = 0; k < 7; k++) await page.keyboard.press('ArrowRight');
    await page.click('#share');
    const link = await page.$eval('#link', (e) => e.value);
    const shared = fragmentOf(new URL(link).hash);
    assert.deepEqual(shared, { source, at: '1:9' });
    assert.equal((await paneTexts(page)).lists, nativeOutputs(source).lists);
    await page.close();
  });

  test('a link with a cursor opens with the cursor there, in view', async () => {
    // Far enough down that the editor has to scroll to it.
    const source = `${';\n'.repeat(80)}${example('fact.pelk')}`;
    const line = source.split('\n').findIndex((l) => l.startsWith('(def fact')) + 1;
    const { page } = await open(source, `&at=${line}:6`);
    assert.deepEqual(await cursorLine(page), { line, inView: true });
    assert.ok((await page.$eval('.pk-definition', (e) => e.textContent)).startsWith('(def fact'));
    // The address keeps it, as the share button would write it.
    assert.equal(fragmentOf(await page.evaluate(() => location.hash)).at, `${line}:6`);
    await page.close();
  });

  test('a broken link says so, and the editor holds the first example', async () => {
    const { page } = await open(null, '#src=a+b/');
    const notice = await page.$eval('#notice', (e) => (e.hidden ? '' : e.textContent));
    assert.equal(notice, 'this link does not hold a source: the text after "src=" has characters that base64url does not use (it takes letters, digits, "-" and "_")');
    const hello = example('hello.pelk');
    assert.equal(await fragmentSource(page), hello);
    assert.deepEqual(await paneTexts(page), (({ succeeded, ...panes }) => panes)(nativeOutputs(hello)));
    await page.close();
  });
});
