// Takes the pictures of the playground for the documentation: the fact example with the cursor in
// the recursive call (fact (- n 1)), so that every pane shows fact and marks that expression, and
// the mouse on the call's pair in a.obj, whose explanation the panel shows; at 1400 pixels wide,
// and the whole page, stacked, at 800 and 420.
//
//   node screenshot.mjs PAGE OUTDIR   (PAGE: a built index.html; writes OUTDIR/playground.png,
//                                      playground-800.png and playground-420.png)
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { ROOT, launchBrowser, offlinePage, openPlayground } from './test/support.mjs';

const [pagePath, outDir] = process.argv.slice(2);
if (!pagePath || !outDir) {
  console.error('usage: node screenshot.mjs PAGE OUTDIR');
  process.exit(2);
}
const source = readFileSync(join(ROOT, 'examples', 'fact.pelk'), 'utf8');
const call = source.split('\n').findIndex((line) => line.includes('(mul (fact (- n 1)) n)'));
const column = source.split('\n')[call].indexOf('(fact') + 2;
const url = `file://${resolve(pagePath)}#src=${Buffer.from(source).toString('base64url')}&at=${call + 1}:${column}`;
const shots = [
  { name: 'playground.png', width: 1400, height: 900 },
  { name: 'playground-800.png', width: 800, height: 620, fullPage: true },
  { name: 'playground-420.png', width: 420, height: 620, fullPage: true },
];
const chromium = await launchBrowser();
try {
  for (const { name, width, height, fullPage = false } of shots) {
    const { page } = await offlinePage(chromium.browser);
    await page.setViewport({ width, height, deviceScaleFactor: 1 });
    await openPlayground(page, url);
    if (!fullPage) {
      // The call's own pair, in view: the first run scrolls each pane to the expression.
      await (await page.$$('#obj .l.expr')).at(-1).hover();
    }
    // The panel sticks to the bottom of the screen; in a picture of the whole page it stands at
    // the end, where scrolling down brings it.
    if (fullPage) await page.addStyleTag({ content: '#explain { position: static !important; }' });
    await page.screenshot({ path: join(outDir, name), fullPage });
    console.log(`${join(outDir, name)} written`);
    await page.close();
  }
} finally {
  await chromium.close();
}
