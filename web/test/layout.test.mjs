// The page on screens of any width, and live, through puppeteer-core: side by side on a wide
// screen, stacked below about 900 pixels (the editor first and full width, then the messages, then
// the stages), never wider than the screen; long messages wrapped; the share link shown without
// moving anything; every pane within reach of the keyboard; a run per frame of changes, with only
// the lines that changed made again, and the lines of one source after another kept in blocks.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  ROOT, afterFrames, launchBrowser, nativeOutputs, offlinePage, openPlayground, pageUrl, paneTexts, runCount,
  waitForRuns,
} from './support.mjs';

const OVERVIEW = '(def inc (x) () (+ x 1))\n(def main () () (sys 1 (inc 41)))\n';
// A warning whose line is far wider than a narrow pane.
const LONG_WARNING = `(def main () () (sys 1 ${'a'.repeat(19)}))\n`;
const STAGE_PANES = ['lists-pane', 'obj-pane', 'heap-pane', 'asm-pane', 'lis-pane', 'kiv-pane'];
const FOCUSABLE = ['messages', 'lists', 'obj', 'zoom-out', 'zoom-in', 'heap-view', 'asm', 'lis', 'kiv'];

let chromium;
before(async () => {
  chromium = await launchBrowser();
});
after(async () => chromium?.close());

async function open(source, width) {
  const { page } = await offlinePage(chromium.browser);
  await page.setViewport({ width, height: 900 });
  await openPlayground(page, pageUrl(source));
  return page;
}

const boxes = (page) =>
  page.evaluate(() => Object.fromEntries([...document.querySelectorAll('.pane, main')].map((e) => {
    const r = e.getBoundingClientRect();
    return [e.id || e.tagName.toLowerCase(), { left: r.left, right: r.right, top: r.top, width: r.width }];
  })));

describe('the layout', () => {
  for (const width of [420, 800]) {
    test(`${width} pixels: stacked, the editor first and full width, nothing wider than the screen`, async () => {
      const page = await open(LONG_WARNING, width);
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), 'no sideways scrolling');
      const b = await boxes(page);
      const main = await page.$eval('main', (e) => {
        const style = getComputedStyle(e);
        const r = e.getBoundingClientRect();
        return { left: r.left + parseFloat(style.paddingLeft), right: r.right - parseFloat(style.paddingRight) };
      });
      for (const id of ['source-pane', 'messages-pane', ...STAGE_PANES]) {
        assert.equal(b[id].left, main.left, `${id} begins at the left`);
        assert.equal(b[id].right, main.right, `${id} ends at the right`);
      }
      const order = ['source-pane', 'messages-pane', ...STAGE_PANES];
      for (let k = 1; k < order.length; k++) assert.ok(b[order[k - 1]].top < b[order[k]].top, `${order[k - 1]} above ${order[k]}`);
      // The warning wraps in its pane instead of running out of it.
      const messages = await page.$eval('#messages', (e) => ({ scroll: e.scrollWidth, client: e.clientWidth, lines: e.querySelectorAll('.l').length, height: e.querySelector('.l')?.getBoundingClientRect().height, line: parseFloat(getComputedStyle(e).lineHeight) }));
      assert.ok(messages.lines > 0, 'a warning is shown');
      assert.ok(messages.scroll <= messages.client, 'no line runs out of the messages pane');
      if (width === 420) assert.ok(messages.height > 1.5 * messages.line, 'the long line wraps');
      await page.close();
    });
  }

  test('1400 pixels: the source, the stages and the messages side by side', async () => {
    const page = await open(OVERVIEW, 1400);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
    const b = await boxes(page);
    assert.equal(b['source-pane'].top, b['lists-pane'].top);
    assert.ok(b['source-pane'].right < b['lists-pane'].left);
    assert.ok(b['lists-pane'].right < b['asm-pane'].left && b['asm-pane'].right < b['lis-pane'].left);
    assert.ok(b['source-pane'].top < b['messages-pane'].top && b['messages-pane'].left === b['source-pane'].left);
    await page.close();
  });

  for (const width of [420, 1400]) {
    test(`${width} pixels: the share link is shown without moving anything`, async () => {
      const page = await open(OVERVIEW, width);
      const before = await boxes(page);
      await page.click('#share');
      assert.equal(await page.$eval('#link', (e) => !e.hidden && e.getBoundingClientRect().width > 0), true);
      assert.deepEqual(await boxes(page), before);
      await page.close();
    });
  }

  test('the keyboard reaches every pane, from the editor on', async () => {
    const page = await open(OVERVIEW, 1400);
    await page.focus('.cm-content');
    // Tab indents in the editor; Escape, then Tab, moves on.
    await page.keyboard.press('Escape');
    const reached = [];
    for (let k = 0; k < FOCUSABLE.length; k++) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(reached, FOCUSABLE);
    assert.equal((await paneTexts(page)).lists, nativeOutputs(OVERVIEW).lists, 'the source is as it was');
    await page.close();
  });
});

describe('live', () => {
  test('changes run the chain once per frame, and only the lines that changed are made again', async () => {
    const page = await open(OVERVIEW, 1400);
    // Each line's text as it stands; a line made again gets a text of its own.
    await page.evaluate(() => {
      window.shown = new Set(['lists', 'asm', 'kiv'].flatMap((id) => [...document.querySelectorAll(`#${id} .l`)].map((s) => s.firstChild)));
    });
    const runs = await runCount(page);
    // Three keystrokes in one task: 41 becomes 41271.
    await page.evaluate(() => {
      const line = document.querySelectorAll('.cm-content .cm-line')[1];
      const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
      let number = walker.nextNode();
      while (number && number.textContent !== '41') number = walker.nextNode();
      document.querySelector('.cm-content').focus();
      window.getSelection().setBaseAndExtent(number, 2, number, 2);
      for (const digit of '271') document.execCommand('insertText', false, digit);
    });
    await afterFrames(page);
    const source = OVERVIEW.replace('41', '41271');
    assert.deepEqual(await paneTexts(page), (({ succeeded, ...panes }) => panes)(nativeOutputs(source)));
    assert.equal(await runCount(page), runs + 1);
    // Only main's list line, its comment and the load of the number in the assembly, and its
    // record changed.
    const fresh = await page.evaluate(() => Object.fromEntries(['lists', 'asm', 'kiv'].map((id) => [id,
      [...document.querySelectorAll(`#${id} .l`)].filter((s) => !window.shown.has(s.firstChild)).map((s) => s.textContent)])));
    const changed = (id) => {
      const before = nativeOutputs(OVERVIEW)[id].split('\n');
      return nativeOutputs(source)[id].split('\n').filter((l, i) => l !== before[i]).map((l) => `${l}\n`);
    };
    assert.deepEqual(fresh, { lists: changed('lists'), asm: changed('asm'), kiv: changed('kiv') });
    assert.equal(fresh.asm.length, 2);
    await page.close();
  });

  // Many lines and a few, at the start, in the middle and at the end, put in and taken out.
  test('one source after another: every pane as the programs write it, its lines in blocks', async () => {
    const fact = readFileSync(join(ROOT, 'examples', 'fact.pelk'), 'utf8');
    const at = fact.indexOf('(def fact');
    const big = `(def big (a) () (do ${'(sys 1 a) '.repeat(40)}))\n`;
    const withBig = fact.slice(0, at) + big + fact.slice(at);
    // A few lines at a time, until the block they go into has to be split.
    const growing = [1, 2, 3, 4, 5, 6, 7, 8].map((k) =>
      Array.from({ length: k }, (_, j) => `(def g${j} (a) () (+ a ${j}))\n`).join('') + fact);
    const sources = [withBig, `(def one () () 1)\n${withBig}`, fact, '', fact, `${fact}${big}`, ...growing, OVERVIEW];
    const page = await open(fact, 1400);
    for (const source of sources) {
      const runs = await runCount(page);
      await page.evaluate((hash) => {
        location.hash = hash;
      }, `#src=${Buffer.from(source).toString('base64url')}`);
      await waitForRuns(page, runs + 1);
      assert.deepEqual(await paneTexts(page), (({ succeeded, ...panes }) => panes)(nativeOutputs(source)));
      // Each line in a block, and each block of 1 to 128 lines.
      const blocks = await page.evaluate((ids) => ids.map((id) => {
        const pre = document.getElementById(id);
        const sizes = [...pre.children].map((b) => (b.className === 'block' ? b.querySelectorAll(':scope > .l').length : -1));
        return { id, lines: pre.querySelectorAll('.l').length, sizes };
      }), ['lists', 'obj', 'asm', 'kiv', 'lis', 'messages']);
      for (const { id, lines, sizes } of blocks) {
        assert.equal(sizes.reduce((a, b) => a + b, 0), lines, id);
        assert.ok(sizes.every((n) => n >= 1 && n <= 128), `${id}: ${sizes}`);
      }
    }
    await page.close();
  });
});
