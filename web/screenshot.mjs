// Takes the picture of the playground for the documentation: the fact example, with the cursor in
// its definition of fact, so that every pane shows that function.
//
//   node screenshot.mjs PAGE OUT.png      (PAGE: a built index.html)
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { ROOT, launchBrowser, offlinePage, openPlayground } from './test/support.mjs';

const [pagePath, outFile] = process.argv.slice(2);
if (!pagePath || !outFile) {
  console.error('usage: node screenshot.mjs PAGE OUT.png');
  process.exit(2);
}
const source = readFileSync(join(ROOT, 'examples', 'fact.pelk'), 'utf8');
const url = `file://${resolve(pagePath)}#src=${Buffer.from(source).toString('base64url')}`;
const chromium = await launchBrowser();
try {
  const { page } = await offlinePage(chromium.browser);
  await page.setViewport({ width: 1600, height: 900, deviceScaleFactor: 1 });
  await openPlayground(page, url);
  for (const line of await page.$$('.cm-content .cm-line')) {
    if ((await line.evaluate((e) => e.textContent)).startsWith('(def fact')) {
      const box = await line.boundingBox();
      await page.mouse.click(box.x + 40, box.y + box.height / 2);
      break;
    }
  }
  await page.screenshot({ path: outFile });
  console.log(`${outFile} written`);
} finally {
  await chromium.close();
}
