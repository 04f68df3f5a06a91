// Every pane, for every example and every end-to-end golden source, holds exactly what the
// command-line programs write for the same source: read once from `chromium --dump-dom` of the
// page opened with the source in its fragment, and once through puppeteer-core from a page that
// may reach no network.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import {
  PAGE, PANES, dumpDom, launchBrowser, nativeOutputs, offlinePage, openPlayground, pageUrl,
  paneTexts, paneTextsFromHtml, sources,
} from './support.mjs';

const cases = sources().map((c) => ({ ...c, expected: nativeOutputs(c.source) }));

const assertPanes = (texts, expected) => {
  for (const id of PANES) assert.equal(texts[id], expected[id], `pane ${id}`);
};

test('the cases cover success and a failure of each stage', () => {
  const succeeded = new Set(cases.map((c) => c.expected.succeeded));
  assert.deepEqual([...succeeded].sort(), [0, 1, 2, 3]);
});

describe('chromium --dump-dom shows every output', { concurrency: 4 }, () => {
  test('the page opened without a source shows the hello example', async () => {
    const hello = cases.find((c) => c.name === 'examples/hello.pelk');
    assertPanes(paneTextsFromHtml(await dumpDom(pathToFileURL(PAGE).href)), hello.expected);
  });
  for (const c of cases) {
    test(c.name, async () => assertPanes(paneTextsFromHtml(await dumpDom(pageUrl(c.source))), c.expected));
  }
});

describe('the page opened from disk, offline, shows every output', () => {
  let chromium;
  before(async () => {
    chromium = await launchBrowser();
  });
  after(async () => chromium?.close());

  for (const c of cases) {
    test(c.name, async () => {
      const { page, refused, errors } = await offlinePage(chromium.browser);
      try {
        await openPlayground(page, pageUrl(c.source));
        assertPanes(await paneTexts(page), c.expected);
        assert.deepEqual(refused, [], 'requests beyond the page itself');
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }
});
