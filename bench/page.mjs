// How long the playground takes from a keystroke to every pane updated, on a source of about
// 10 KB, in headless Chromium: a script to run by hand, not a test.
//
//   node bench/page.mjs [PAGE] [KEYSTROKES]     (PAGE: a built index.html, default build-web's)
//
// The page runs the chain in the animation frame after a change and counts its runs in
// document.body.dataset.runs. For each keystroke (a digit typed into a number, then taken away
// again, in turns) it takes the time from the keydown event to the run that followed it (every
// pane's text, marks and titles in place), and to the frame after that run (painted). It prints
// the medians, with the spread.
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { ROOT, launchBrowser, nativeOutputs, offlinePage, paneTexts, waitForRuns } from '../web/test/support.mjs';

const SOURCE_BYTES = 10 * 1024;
const page = resolve(process.argv[2] ?? `${ROOT}/build-web/index.html`);
const keystrokes = Number(process.argv[3] ?? 61);
if (!existsSync(page)) {
  console.error(`bench/page.mjs: ${page} not found (make web)`);
  process.exit(2);
}

// Functions of two parameters and a local, each with a loop, a test, vectors and a call of the
// one before, until the source holds SOURCE_BYTES; then main.
function source() {
  let text = '; a benchmark source for the playground\n(let v)\n';
  for (let k = 1; text.length < SOURCE_BYTES - 200; k++) {
    const call = k > 1 ? `(f${k - 1} t a)` : '(sys 1 t)';
    text += `(def f${k} (a b) (t)\n  (do (set t (+ a ${k}))\n      (while (< t b) (do (setv v t (- t 1)) (set t (+ t 1))))\n` +
      `      (if (= t a) ${call} (sys 2 (vec v t)))\n      t))\n`;
  }
  return `${text}(def main () () (do (set v (new 100)) (sys 1 (f1 2 40))))\n`;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const spread = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `min ${at(0).toFixed(1)}, p90 ${at(0.9).toFixed(1)}, max ${at(1).toFixed(1)}`;
};

const text = source();
const expected = nativeOutputs(text);
if (expected.succeeded !== 3) throw new Error('the benchmark source does not run through the chain');
const chromium = await launchBrowser();
try {
  const { page: tab } = await offlinePage(chromium.browser);
  await tab.setViewport({ width: 1400, height: 900 });
  await tab.goto(`${pathToFileURL(page).href}#src=${Buffer.from(text).toString('base64url')}`, { waitUntil: 'load' });
  await waitForRuns(tab, 1);
  // The cursor right after the "40" of main's call, at the end of the source: from the end, back
  // over the last line feed and the four closing parentheses.
  await tab.click('.cm-content');
  await tab.keyboard.down('Control');
  await tab.keyboard.press('End');
  await tab.keyboard.up('Control');
  for (let k = 0; k < 5; k++) await tab.keyboard.press('ArrowLeft');
  // Times in the page: each keydown, each run, and the frame after each run.
  await tab.evaluate(() => {
    window.bench = { keys: [], runs: [], painted: [] };
    window.addEventListener('keydown', () => window.bench.keys.push(performance.now()), true);
    new MutationObserver(() => {
      window.bench.runs.push(performance.now());
      requestAnimationFrame(() => setTimeout(() => window.bench.painted.push(performance.now()), 0));
    }).observe(document.body, { attributes: true, attributeFilter: ['data-runs'] });
  });
  for (let k = 0; k < keystrokes; k++) {
    const runs = Number(await tab.evaluate(() => document.body.dataset.runs));
    await tab.keyboard.press(k % 2 === 0 ? '7' : 'Backspace');
    await waitForRuns(tab, runs + 1);
    await tab.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 20))));
  }
  const { keys, runs, painted } = await tab.evaluate(() => window.bench);
  const toRun = keys.map((t, k) => runs[k] - t);
  const toPaint = keys.map((t, k) => painted[k] - t);
  const final = await paneTexts(tab);
  const check = keystrokes % 2 === 0 ? expected : nativeOutputs(text.replace('(f1 2 40)', '(f1 2 407)'));
  for (const id of ['lists', 'obj', 'asm', 'kiv', 'lis', 'messages'])
    if (final[id] !== check[id]) throw new Error(`the ${id} pane does not hold what the programs write`);
  console.log(`source: ${text.length} bytes, ${expected.asm.split('\n').length - 1} assembly lines, ` +
    `${expected.kiv.split('\n').length - 1} object-code lines`);
  console.log(`keystroke to every pane:    median ${median(toRun).toFixed(1)} ms (${keystrokes} keystrokes; ${spread(toRun)})`);
  console.log(`keystroke to the next frame: median ${median(toPaint).toFixed(1)} ms (${spread(toPaint)})`);
} finally {
  await chromium.close();
}
