// What the playground's tests share: the sources they load, the outputs the command-line programs
// give for each, the page's URL for a source, and the system's Chromium, driven either as
// `chromium --headless --dump-dom` or through puppeteer-core.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const PAGE = resolve(process.env.PLAYGROUND_PAGE ?? join(ROOT, 'build-web', 'index.html'));
const BIN = resolve(process.env.PELK_BIN ?? join(ROOT, 'build', 'bin'));
const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
export const PANES = ['lists', 'obj', 'asm', 'kiv', 'lis', 'messages'];

// Nothing may reach the network or start a browser other than the system's.
export const CHROMIUM_FLAGS = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
];

export const pageUrl = (source) =>
  `${pathToFileURL(PAGE).href}#src=${Buffer.from(source, 'utf8').toString('base64url')}`;

// The sources the page is checked on: every example, and the source of every end-to-end golden
// case (its input, or what its input.gen prints).
export function sources() {
  const found = [];
  const examples = join(ROOT, 'examples');
  for (const name of readdirSync(examples).filter((n) => n.endsWith('.pelk')).sort())
    found.push({ name: `examples/${name}`, source: readFileSync(join(examples, name), 'utf8') });
  const cases = join(ROOT, 'tests', 'cases', 'pelk');
  for (const name of readdirSync(cases).sort()) {
    const dir = join(cases, name);
    let source;
    if (existsSync(join(dir, 'input'))) {
      source = readFileSync(join(dir, 'input'), 'utf8');
    } else {
      const gen = spawnSync('sh', [join(dir, 'input.gen')], { encoding: 'utf8' });
      if (gen.status !== 0) throw new Error(`${dir}/input.gen failed: ${gen.stderr}`);
      source = gen.stdout;
    }
    found.push({ name: `tests/cases/pelk/${name}`, source });
  }
  return found;
}

const decode = (bytes) => new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);

// What each pane must show for a source, from the native programs run by hand in a fresh
// directory, each on the file the one before it left: pelkc prog.pelk (a.obj), pelkgen a.obj >
// prog.s, kivasm prog.s (a.lis). A stage runs only after the one before it succeeded. The messages
// are each stage's standard error.
export function nativeOutputs(source) {
  const dir = mkdtempSync(join(tmpdir(), 'pelk-web-native-'));
  try {
    writeFileSync(join(dir, 'prog.pelk'), source);
    const run = (program, input) => {
      const r = spawnSync(join(BIN, program), [input], { cwd: dir });
      if (r.error || r.status === null) throw new Error(`${program} did not run: ${r.error ?? r.signal}`);
      return { status: r.status, stdout: decode(r.stdout), stderr: decode(r.stderr), raw: r.stdout };
    };
    const file = (name) => (existsSync(join(dir, name)) ? decode(readFileSync(join(dir, name))) : '');
    const out = { lists: '', obj: '', asm: '', kiv: '', lis: '', messages: '' };
    const pelkc = run('pelkc', 'prog.pelk');
    out.lists = pelkc.stdout;
    out.obj = file('a.obj');
    out.messages = pelkc.stderr;
    out.succeeded = 0;
    if (pelkc.status !== 0) return out;
    const pelkgen = run('pelkgen', 'a.obj');
    out.asm = pelkgen.stdout;
    out.messages += pelkgen.stderr;
    out.succeeded = 1;
    if (pelkgen.status !== 0) return out;
    writeFileSync(join(dir, 'prog.s'), pelkgen.raw);
    const kivasm = run('kivasm', 'prog.s');
    out.kiv = kivasm.stdout;
    out.lis = file('a.lis');
    out.messages += kivasm.stderr;
    out.succeeded = kivasm.status === 0 ? 3 : 2;
    return out;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Every message the native programs report for a source, as data: the chain run by hand as above,
// each stage with -fdiagnostics-format=json, its messages and their notes in order: { program,
// severity, file, line, column, text }.
export function nativeMessages(source) {
  const dir = mkdtempSync(join(tmpdir(), 'pelk-web-json-'));
  try {
    writeFileSync(join(dir, 'prog.pelk'), source);
    const found = [];
    const stages = [['pelkc', 'prog.pelk'], ['pelkgen', 'a.obj'], ['kivasm', 'prog.s']];
    for (const [program, input] of stages) {
      const r = spawnSync(join(BIN, program), ['-fdiagnostics-format=json', input], { cwd: dir });
      const add = (m) => {
        const caret = m.locations[0]?.caret;
        found.push({ program, severity: m.kind, file: caret?.file ?? '', line: caret?.line ?? 0, column: caret?.column ?? 0, text: m.message });
        for (const child of m.children) add(child);
      };
      for (const m of JSON.parse(decode(r.stderr))) add(m);
      if (r.status !== 0) break;
      if (program === 'pelkgen') writeFileSync(join(dir, 'prog.s'), r.stdout);
    }
    return found;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Waits until the runs the page's last changes asked for have happened: a change runs the chain
// in the next animation frame.
export const afterFrames = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

const freshProfile = () => mkdtempSync(join(tmpdir(), 'pelk-web-chromium-'));

// The page's DOM after it has loaded a URL, as `chromium --dump-dom` prints it.
export async function dumpDom(url, budgetMs = 5000) {
  const profile = freshProfile();
  try {
    const args = [...CHROMIUM_FLAGS, `--user-data-dir=${profile}`, `--virtual-time-budget=${budgetMs}`,
      '--dump-dom', url];
    const child = spawn(CHROMIUM, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    const chunks = [];
    child.stdout.on('data', (c) => chunks.push(c));
    child.stderr.resume();
    const status = await new Promise((done, fail) => {
      child.on('error', fail);
      child.on('close', done);
    });
    if (status !== 0) throw new Error(`chromium --dump-dom exited with status ${status}`);
    return Buffer.concat(chunks).toString('utf8');
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}

const ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0' };

// The text of each output pane in serialised HTML: the element's content without its tags, with
// character references decoded.
export function paneTextsFromHtml(html) {
  const texts = {};
  for (const id of PANES) {
    const m = new RegExp(`<pre id="${id}"[^>]*>([\\s\\S]*?)</pre>`).exec(html);
    if (!m) throw new Error(`no <pre id="${id}"> in the page`);
    texts[id] = m[1].replace(/<[^>]*>/g, '').replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (all, ref) => {
      if (ref[0] !== '#') return ENTITIES[ref] ?? all;
      return String.fromCodePoint(ref[1] === 'x' ? parseInt(ref.slice(2), 16) : Number(ref.slice(1)));
    });
  }
  return texts;
}

export async function launchBrowser() {
  const userDataDir = freshProfile();
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir,
    args: CHROMIUM_FLAGS.filter((f) => f !== '--headless'),
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// Opens a page that may load nothing from the network: every request other than the page's own
// file (and data: URLs) is refused and recorded in `refused`.
export async function offlinePage(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1600, height: 1000 });
  await page.setOfflineMode(true);
  await page.setRequestInterception(true);
  const refused = [];
  page.on('request', (request) => {
    const url = request.url();
    if (url.startsWith('file:') || url.startsWith('data:')) request.continue();
    else {
      refused.push(url);
      request.abort();
    }
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  return { page, refused, errors };
}

// Loads a URL and waits for the page's first run of the chain (and for `runs` runs in all).
export async function openPlayground(page, url, runs = 1) {
  await page.goto(url, { waitUntil: 'load' });
  await waitForRuns(page, runs);
}

export const waitForRuns = (page, runs) =>
  page.waitForFunction((n) => Number(document.body.dataset.runs ?? 0) >= n, { timeout: 15000 }, runs);

export const runCount = (page) => page.evaluate(() => Number(document.body.dataset.runs ?? 0));

export const paneTexts = (page) =>
  page.evaluate((ids) => Object.fromEntries(ids.map((id) => [id, document.getElementById(id).textContent])), PANES);
