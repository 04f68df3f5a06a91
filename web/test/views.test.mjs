// What the page says about the outputs and draws of them, through puppeteer-core: the titles of
// the lines of a.obj, the assembly, the listing and the object code; the panel that shows them
// for the line under the mouse or the keyboard; and the cells of each function drawn as boxes.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ROOT, afterFrames, launchBrowser, nativeOutputs, offlinePage, openPlayground, pageUrl } from './support.mjs';

const OVERVIEW = '(def inc (x) () (+ x 1))\n(def main () () (sys 1 (inc 41)))\n';
const VARIABLES = '(let g)\n(def main (a b) (t) (do (set g 4) (set t (+ a b))))\n(def f () () (set zz 1))\n';

let chromium;
before(async () => {
  chromium = await launchBrowser();
});
after(async () => chromium?.close());

async function open(source) {
  const { page } = await offlinePage(chromium.browser);
  await openPlayground(page, pageUrl(source));
  return page;
}

const titles = (page, id) => page.$$eval(`#${id} .l`, (spans) => spans.map((s) => s.title));

describe('every number explained', () => {
  test('the lines of the overview program, in the guide\'s words', async () => {
    const page = await open(OVERVIEW);
    const obj = await titles(page, 'obj');
    const asm = await titles(page, 'asm');
    const lis = await titles(page, 'lis');
    const kiv = await titles(page, 'kiv');
    const expected = [
      [obj[0], "header: start 22: main's function list is pair 22; heapEnd 24: the first cell index not in use"],
      [obj[4], 'pair 8, in inc: its head is the list at pair 6 (atom 0, value 6); its tail is NIL: the end of the list'],
      [obj[5], "pair 10, in inc: its head is an atom (atom 1), fun (opcode 19) with value 257 = 1 × 256 + 1: 1 parameter × 256, plus 1 variable (parameters and locals together, mod 256); the first pair of inc's function list; its tail is pair 8"],
      [obj[7], 'pair 14, in main: its head is an atom (atom 1), call (opcode 13) with value 10: a call of inc, whose function list is pair 10; its tail is pair 12'],
      [obj[9], 'pair 18, in main: its head is an atom (atom 1), sys (opcode 20) with value 1: the number after sys; its tail is pair 16'],
      [obj[12], 'count 2: 2 symbol records follow'],
      [obj[13], "inc: a function (type 3); value 10: its function list is pair 10, the function's number; arity 1: 1 parameter; variables 1: its parameters and locals together"],
      [asm[11], 'ld: LD, operation 0, with an absolute memory operand, at address 5\nr1: register 1\nF10_1: an address, the data name F10_1, 100\nit becomes the record L 0 1 100 (object code line 7)'],
      [asm[30], 'trap: TRAP, operation 14, at address 21\nprint: the trap PRINT (1)\nr31: register 31, the value of every function\nit becomes the record X 31 1 31 0 12 (object code line 23)'],
      [kiv[0], "the start record: the first instruction's address, 0"],
      [kiv[8], 'the instruction at address 7: mov r31 r2 r0 (prog.s line 14)\nX 31: OR on three registers, told by the function code at the end\n31: r31, register 31, the value of every function\n2: r2, register 2\n0: r0, register 0\n5: the function code of OR on three registers'],
      [kiv[14], 'the instruction at address 13: jr r29 (prog.s line 20)\nX 31: JR, told by the function code at the end\n29: r29, register 29, the return address\n0: not used\n0: not used\n11: the function code of JR'],
      [kiv[21], 'the instruction at address 20: jal r29 F10 (prog.s line 30)\nL 6: JAL\n29: r29, register 29, the return address\n0: F10, the label F10, address 0'],
      [kiv[29], 'the end record'],
    ];
    for (const [actual, title] of expected) assert.equal(actual, title);
    // The listing explains the line it lists; lines that are no instruction have no title.
    assert.deepEqual(lis, asm);
    assert.deepEqual([asm[0], asm[1], asm[4], asm[5], asm[20]], ['', '', '', '', '']);
    assert.equal(obj.length, nativeOutputs(OVERVIEW).obj.split('\n').length - 1);
    assert.ok(obj.every((t) => t !== ''), 'every line of a.obj has a title');
    await page.close();
  });

  test('variables by their numbers after resolution, globals by theirs, an undeclared name by 0', async () => {
    const page = await open(VARIABLES);
    const obj = await titles(page, 'obj');
    assert.deepEqual([obj[2], obj[3], obj[4], obj[7], obj[12], obj[14], obj[18]], [
      'pair 4, in main: its head is an atom (atom 1), st (opcode 26) with value 1: the global g, number 1; its tail is pair 2',
      'pair 6, in main: its head is an atom (atom 1), get (opcode 14) with value 2: the variable b, number 2 (the first parameter is number 3, the last local 1); its tail is NIL: the end of the list',
      'pair 8, in main: its head is an atom (atom 1), get (opcode 14) with value 3: the variable a, number 3 (the first parameter is number 3, the last local 1); its tail is pair 6',
      'pair 14, in main: its head is an atom (atom 1), put (opcode 15) with value 1: the variable t, number 1 (the first parameter is number 3, the last local 1); its tail is pair 12',
      "pair 24, in main: its head is an atom (atom 1), fun (opcode 19) with value 515 = 2 × 256 + 3: 2 parameters × 256, plus 3 variables (parameters and locals together, mod 256); the first pair of main's function list; its tail is pair 22",
      'pair 28, in f: its head is an atom (atom 1), st (opcode 26) with value 0: 0, for a name that is not declared; its tail is pair 26',
      'g: a global variable (type 8); value 1: its number; arity and variables 0',
    ]);
    await page.close();
  });

  test('the panel shows the line under the mouse, else the one the keyboard is on', async () => {
    const page = await open(OVERVIEW);
    const panel = () => page.$eval('#explain', (e) => e.textContent);
    const kiv = await page.$$('#kiv .l');
    await kiv[21].hover();
    assert.equal(await panel(), await kiv[21].evaluate((e) => e.title));
    await page.mouse.move(0, 0);

    // The keyboard: into a.obj, down to its second line (pair 2, inc's), and Enter picks it.
    await page.focus('#obj');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await panel(), (await titles(page, 'obj'))[1]);
    assert.deepEqual(await page.$$eval('#obj .l.focus', (s) => s.map((e) => e.textContent)), ['2 1 16 1 0\n']);
    await page.keyboard.press('Enter');
    assert.ok((await page.$eval('.pk-definition', (e) => e.textContent)).startsWith('(def inc'));
    await page.close();
  });
});

// The pairs a.obj holds reachable from a function list through heads and tails.
function reachable(obj, list) {
  const pairs = new Map();
  const lines = obj.split('\n');
  const heapEnd = Number(lines[0].split(' ')[1]);
  for (let i = 1; i <= (heapEnd - 2) / 2; i++) {
    const [index, atom, , value, tail] = lines[i].split(' ').map(Number);
    pairs.set(index, { head: atom === 0 ? value : 0, tail });
  }
  const seen = new Set();
  const walk = [list];
  while (walk.length) {
    const p = walk.pop();
    if (p <= 0 || seen.has(p)) continue;
    seen.add(p);
    walk.push(pairs.get(p).head, pairs.get(p).tail);
  }
  return seen.size;
}

// Clicks the editor on the first line that begins a definition of `name`.
async function cursorInto(page, name) {
  for (const line of await page.$$('.cm-content .cm-line')) {
    if ((await line.evaluate((e) => e.textContent)).startsWith(`(def ${name} `)) {
      // Scrolled up or down into view, and not sideways, where the line numbers stand.
      await line.evaluate((e) => {
        const scroller = e.closest('.cm-scroller');
        scroller.scrollTop = e.offsetTop - scroller.clientHeight / 3;
      });
      await afterFrames(page);
      const box = await line.boundingBox();
      await page.mouse.click(box.x + 12, box.y + box.height / 2);
      return;
    }
  }
  throw new Error(`no line begins the definition of ${name}`);
}

// The boxes of the drawing that overlap another, and the atoms wider than their cell.
const crowding = (page) =>
  page.evaluate(() => {
    const boxes = [...document.querySelectorAll('#heap .pair')].map((g) => ({ g, r: g.querySelector('rect.head').getBBox() }));
    const overlaps = [];
    for (let i = 0; i < boxes.length; i++)
      for (let j = i + 1; j < boxes.length; j++) {
        const a = boxes[i].r;
        const b = boxes[j].r;
        if (a.x < b.x + b.width + 18 && b.x < a.x + a.width + 18 && a.y < b.y + b.height && b.y < a.y + a.height)
          overlaps.push([boxes[i].g.dataset.pair, boxes[j].g.dataset.pair]);
      }
    const wide = boxes.filter(({ g, r }) => (g.querySelector('text.atom')?.getBBox().width ?? 0) > r.width)
      .map(({ g }) => g.dataset.pair);
    return { overlaps, wide };
  });

describe('the cells drawn', () => {
  const examples = readdirSync(join(ROOT, 'examples')).filter((n) => n.endsWith('.pelk')).sort();
  for (const name of examples) {
    test(`${name}: one box for each pair of each function, none on another`, async () => {
      const source = readFileSync(join(ROOT, 'examples', name), 'utf8');
      const { obj } = nativeOutputs(source);
      const functions = obj.split('\n').map((l) => l.split(' ')).filter((f) => f.length === 5 && f[1] === '3');
      const page = await open(source);
      const drawn = new Map();
      for (const [fn, , value] of functions) {
        await cursorInto(page, fn);
        assert.equal(await page.$$eval('#heap .pair', (g) => g.length), reachable(obj, Number(value)), fn);
        assert.deepEqual(await crowding(page), { overlaps: [], wide: [] }, fn);
        drawn.set(fn, await page.$eval('#heap', (e) => e.innerHTML));
      }
      // The same cells give the same picture, whatever was drawn before.
      const [first] = functions[0];
      await cursorInto(page, first);
      assert.equal(await page.$eval('#heap', (e) => e.innerHTML), drawn.get(first));
      await page.close();
    });
  }

  test('a function of a hundred pairs and more, deep and wide, is drawn apart', async () => {
    const deep = `(def main (a) () ${'(+ a '.repeat(33)}1${')'.repeat(33)})\n`;
    const wide = `(def main (a) () (do (sys 1 -1) ${'(sys 1 a) '.repeat(40)}))\n`;
    for (const source of [deep, wide]) {
      const { obj } = nativeOutputs(source);
      const page = await open(source);
      const pairs = reachable(obj, Number(obj.split(' ')[0]));
      assert.ok(pairs >= 100, `${pairs} pairs`);
      assert.equal(await page.$$eval('#heap .pair', (g) => g.length), pairs);
      assert.deepEqual(await crowding(page), { overlaps: [], wide: [] });
      await page.close();
    }
  });
});
