// The playground page: the source in an editor and every stage's output in a pane beside it,
// updated on every change; the definition and the expression under the cursor shown in every pane
// and in the drawing of the cells; every line of a.obj, the assembly, the listing and the object
// code explained; examples; and the share link in the URL fragment.
import { createEditor } from './editor.js';
import { loadChain, paneOutputs } from './chain.js';
import { fragmentFor, readFragment } from './share.js';
import { definitionAt, definitions } from './syntax.js';
import {
  assemblyRoutines, listingRoutines, messagesPane, objectRecords, printedFunctions, recordLines,
} from './outputs.js';
import { readObject, reachablePairs } from './objfile.js';
import { SourcePlaces, Traces } from './trace.js';
import { Explainer } from './explain.js';
import { drawing, layOut } from './heap.js';
import { PaneView } from './pane.js';

// Every program of examples/, embedded by the build: [{ name, source }].
const EXAMPLES = PELK_EXAMPLES;
const FIRST_EXAMPLE = 'hello.pelk';
const SHARE_LABEL_MS = 2000;
const OUTPUT_PANES = ['lists', 'obj', 'asm', 'kiv', 'lis'];
const EXPLAINED_PANES = ['obj', 'asm', 'lis', 'kiv'];
const ZOOMS = [0.25, 0.4, 0.6, 0.8, 1, 1.25, 1.5];
const HINT = 'Point at a line of the object file, the assembly, the listing or the object code, or move to it ' +
  'with the arrow keys, to see what it says. In the editor, Escape and then Tab moves on to the panes.';

const $ = (id) => document.getElementById(id);
const views = Object.fromEntries([...OUTPUT_PANES, 'messages'].map((id) => [id, new PaneView($(id))]));

const page = {
  chain: null,     // { facts, run }, once the module is loaded
  view: null,      // the last run and what the page read out of it
  defs: [],        // the definitions of the source last run
  selected: -1,    // the definition shown in every pane, as an index into defs
  node: 0,         // the node pair of the expression under the cursor
  frame: 0,        // the animation frame a run is due in
  runs: 0,
  notice: null,    // { text, source }: a word about the link, shown while the source is unchanged
  heapKey: '',     // what the drawing of the cells shows
  zoom: ZOOMS.indexOf(1),
  focus: new Map(),  // pane -> the line the keyboard is on
  pointed: null,   // the explanation of the line under the mouse
  pickedIn: null,  // the pane a line was picked in, which keeps its scrolling
};

const range = (from, to) => Array.from({ length: Math.max(0, to - from) }, (_, k) => from + k);

// What the page reads out of one run.
function readRun(source, result) {
  const { facts } = page.chain;
  const outputs = paneOutputs(result);
  const messages = messagesPane(result, facts.programs);
  outputs.messages = messages.text;
  const object = readObject(outputs.obj);
  const places = new SourcePlaces(source);
  const funName = facts.opcodes.find((o) => o.form === 'function').name;
  const records = new Map();  // function name -> { value (its list's index), line }
  for (const s of object?.symbols ?? [])
    if (s.type === facts.symbolTypes.function && !records.has(s.name)) records.set(s.name, { value: s.value, line: s.line });
  return {
    source, result, outputs, object, places, messages, records, objectLines: outputs.obj.split('\n'),
    traces: new Traces({ run: result, lists: outputs.lists, object, places, functionType: facts.symbolTypes.function }),
    explainer: new Explainer({ facts, object, defs: page.defs, ...outputs }),
    functions: printedFunctions(outputs.lists, funName),
    asmRoutines: assemblyRoutines(outputs.asm),
    lisRoutines: listingRoutines(outputs.lis),
    objectCode: objectRecords(outputs.kiv),
  };
}

const nameOfFunction = (records, n) => [...records].find(([, r]) => r.value === n)?.[0];
const definitionNamed = (name) => (name === undefined ? -1 : page.defs.findIndex((d) => d.name === name));

// The lines of each pane that belong to definition k.
function linesOf(k) {
  const lines = { lists: [], obj: [], asm: [], kiv: [], lis: [] };
  const v = page.view;
  if (k < 0 || !v) return lines;
  const printed = v.functions[k];
  if (printed) lines.lists = [printed.nameLine, printed.listLine].filter((i) => i >= 0);
  const record = v.records.get(page.defs[k].name);
  if (!record) return lines;
  lines.obj = [record.line];
  const routine = v.asmRoutines.get(record.value);
  if (routine) lines.asm = range(routine.from, routine.to);
  const listed = v.lisRoutines.get(record.value);
  if (listed) {
    lines.lis = range(listed.from, listed.to);
    lines.kiv = recordLines(v.objectCode, listed.first, listed.end);
  }
  return lines;
}

// The definition whose function line i of a pane belongs to, or -1.
function definitionAtLine(pane, i) {
  const v = page.view;
  if (!v) return -1;
  const inRoutine = (routines, test) => {
    for (const [n, r] of routines) if (test(r)) return definitionNamed(nameOfFunction(v.records, n));
    return -1;
  };
  switch (pane) {
    case 'lists':
      return v.functions.findIndex((f) => f.listLine === i || f.nameLine === i);
    case 'obj': {
      const symbol = [...v.records].find(([, r]) => r.line === i)?.[0];
      const holder = v.explainer.holders.get(2 * i);
      return definitionNamed(symbol ?? (i > 0 && i < v.object.countLine ? nameOfFunction(v.records, holder) : undefined));
    }
    case 'asm':
      return inRoutine(v.asmRoutines, (r) => r.from <= i && i < r.to);
    case 'lis':
      return inRoutine(v.lisRoutines, (r) => r.from <= i && i < r.to);
    case 'kiv': {
      const address = v.objectCode.start + i - 1;
      if (i < 1 || i > v.objectCode.count) return -1;
      return inRoutine(v.lisRoutines, (r) => r.first <= address && address < r.end);
    }
    default:
      return -1;
  }
}

// Shows definition k in every pane and in the drawing of the cells. `scroll` (a new choice, not a
// new run) scrolls each pane but `except` to it.
function select(k, { scroll, except = null }) {
  page.selected = k;
  const lines = linesOf(k);
  for (const [pane, list] of Object.entries(lines)) {
    views[pane].mark('sel', list);
    if (scroll && list.length && pane !== except) views[pane].reveal(list[0]);
  }
  drawHeap();
}

// Marks the expression under the cursor in every pane and in the drawing.
function showExpression(node, { scroll, except = null }) {
  page.node = node;
  const v = page.view;
  const marks = v.traces.marks(node);
  views.lists.markRanges(marks.lists);
  for (const pane of EXPLAINED_PANES) views[pane].mark('expr', marks[pane]);
  for (const g of $('heap').querySelectorAll('.pair')) g.classList.toggle('expr', marks.pairs.has(Number(g.dataset.pair)));
  if (!scroll) return;
  // The expression's own pair: a form's first, whose list runs to the right from it.
  const pair = except !== 'heap' && $('heap').querySelector(`.pair.expr[data-pair="${node}"]`);
  if (pair) revealInHeap(pair);
  if (marks.lists.length && except !== 'lists') views.lists.reveal(marks.lists[0].line);
  for (const pane of EXPLAINED_PANES) if (marks[pane].length && pane !== except) views[pane].reveal(marks[pane][0]);
}

// The definition (an index into page.defs, or -1) and the expression (its node pair, or 0) at the
// editor's selection.
function atCursor() {
  const { from, to } = editor.selection();
  return { k: definitionAt(page.defs, from), node: page.view.traces.nodeAt(from, to) };
}

// What the editor shows of the definition and the expression at the cursor, and of the messages
// (`marks`, when given). The editor comes before the panes: its update measures the page, which
// costs little while the panes stand as they were laid out, and much once they have changed.
function showInEditor({ k, node }, marks) {
  editor.show({ marks, definition: k >= 0 ? page.defs[k] : null, expression: node ? page.view.traces.rangeOfPair(node) : null });
}

// The definition and the expression at the cursor, in the panes and the drawing.
function showAtCursor({ k, node }, { scroll, except = null }) {
  if (k !== page.selected || !scroll) select(k, { scroll, except });
  showExpression(node, { scroll, except });
}

// The drawing of the selected function's cells, made again only when they changed.
function drawHeap() {
  const v = page.view;
  const record = page.selected >= 0 && v?.object ? v.records.get(page.defs[page.selected].name) : null;
  const pairs = record ? reachablePairs(v.object, record.value) : [];
  const key = pairs.map((p) => v.objectLines[v.object.pairs.get(p).line]).join('\n');
  if (key === page.heapKey && key !== '') return;
  page.heapKey = key;
  const svg = $('heap');
  if (!record) {
    svg.innerHTML = '';
    svg.setAttribute('width', '0');
    svg.setAttribute('height', '0');
    $('heap-name').textContent = v?.object ? 'put the cursor in a definition' : `no ${page.chain.facts.files.object}`;
    return;
  }
  const opcodes = new Map(page.chain.facts.opcodes.map((o) => [o.number, o]));
  const picture = drawing(v.object, layOut(v.object, record.value), opcodes,
    (pair) => v.explainer.obj(v.object.pairs.get(pair).line));
  svg.innerHTML = picture.markup;
  svg.dataset.width = String(picture.width);
  svg.dataset.height = String(picture.height);
  svg.setAttribute('viewBox', `0 0 ${picture.width} ${picture.height}`);
  zoomHeap(0);
  $('heap-name').textContent = `${page.defs[page.selected].name}: ${pairs.length} pairs`;
  const marked = v.traces.marks(page.node).pairs;
  for (const g of svg.querySelectorAll('.pair')) g.classList.toggle('expr', marked.has(Number(g.dataset.pair)));
}

// Scrolls the drawing, and nothing around it, to show a pair that is not in view.
function revealInHeap(pair) {
  const view = $('heap-view');
  const box = pair.getBoundingClientRect();
  const frame = view.getBoundingClientRect();
  const inView = frame.left <= box.left && box.right <= frame.right && frame.top <= box.top && box.bottom <= frame.bottom;
  if (inView) return;
  // A quarter of the way in from the left and a third down from the top: the expression's list
  // runs to the right of its pair and its operands' lists below it.
  view.scrollLeft += box.left - frame.left - frame.width / 4;
  view.scrollTop += box.top - frame.top - frame.height / 3;
}

function zoomHeap(step) {
  page.zoom = Math.min(ZOOMS.length - 1, Math.max(0, page.zoom + step));
  const svg = $('heap');
  const scale = ZOOMS[page.zoom];
  svg.setAttribute('width', String(Math.round(Number(svg.dataset.width ?? 0) * scale)));
  svg.setAttribute('height', String(Math.round(Number(svg.dataset.height ?? 0) * scale)));
  $('heap-zoom').textContent = `${Math.round(scale * 100)}%`;
}

// The editor's marks of the messages that name a place in the source.
function editorMarks() {
  const v = page.view;
  const marks = [];
  for (const m of v.messages.placed) {
    if (m.line < 1 || m.file !== page.chain.facts.files.source) continue;
    const line = v.places.lines[m.line - 1] ?? '';
    const from = m.column > 0 ? v.places.offsetOf(m.line, m.column) - v.places.starts[m.line - 1] : 0;
    const to = m.column > 0 ? v.places.offsetOf(m.line, m.column + m.length) - v.places.starts[m.line - 1] : 0;
    marks.push({ at: m.line, from, to: Math.min(to, line.length), severity: m.severity, text: m.text });
  }
  return marks;
}

// The messages: coloured in their pane, and marked at the lines they name in a.obj and the
// assembly (the editor's marks are editorMarks'); the failing stage's own error, on its standard
// output, is marked in its pane.
function showMessages() {
  const { files } = page.chain.facts;
  const v = page.view;
  const paneMarks = { obj: [], asm: [] };
  const bySeverity = { error: [], warning: [], note: [] };
  for (const m of v.messages.placed) {
    bySeverity[m.severity]?.push(...range(m.first, m.first + m.count));
    if (m.line < 1) continue;
    if (m.file === files.object) paneMarks.obj.push(m.line - 1);
    else if (m.file === files.assembly) paneMarks.asm.push(m.line - 1);
  }
  const [frontEnd, , assembler] = v.result.stages;
  const failed = (stage) => stage.ran && stage.status !== 0;
  const lists = views.lists.lines.length;
  views.lists.mark('err', failed(frontEnd) && lists ? [lists - 1] : []);
  views.kiv.mark('err', failed(assembler) ? range(0, views.kiv.lines.length) : []);
  for (const [pane, lines] of Object.entries(paneMarks)) views[pane].mark('err', lines);
  for (const [severity, lines] of Object.entries(bySeverity)) views.messages.mark(severity, lines);
  const notice = page.notice && page.notice.source === v.source ? page.notice.text : '';
  $('notice').textContent = notice;
  $('notice').hidden = notice === '';
}

function showStatus({ stages, succeeded }) {
  const { programs } = page.chain.facts;
  const parts = programs.map((program, i) => {
    if (i < succeeded) return `<span class="ok">${program} ✓</span>`;
    if (i === succeeded) return `<span class="failed">${program}: exit status ${stages[i].status}</span>`;
    return `<span class="skipped">${program}: not run</span>`;
  });
  $('status').innerHTML = parts.join(' · ');
}

function showTitles() {
  const { explainer } = page.view;
  views.obj.setTitles((i) => explainer.obj(i));
  views.asm.setTitles((i) => explainer.asm(i));
  views.lis.setTitles((i) => explainer.lis(i));
  views.kiv.setTitles((i) => explainer.kivLine(i));
}

// The panel under the panes: the line under the mouse, else the one the keyboard is on.
function showExplanation() {
  let text = page.pointed;
  const pane = document.activeElement?.id;
  if (!text && page.focus.has(pane)) text = views[pane]?.spans[page.focus.get(pane)]?.title;
  $('explain').textContent = text || HINT;
}

// Keeps the fragment in step with the source and the cursor, so that the address is always the
// share link.
function writeFragment() {
  const fragment = fragmentFor(editor.text(), page.view?.places.placeOf(editor.selection().head));
  if (location.hash === fragment) return;
  try {
    history.replaceState(null, '', fragment);
  } catch {
    location.replace(fragment);
  }
}

// The module stopped inside a run: no pane may show what it left. A fresh module takes over.
function showFailure(error) {
  page.chain = null;
  page.view = null;
  for (const view of Object.values(views)) view.setText('');
  editor.show({ marks: [], definition: null, expression: null });
  $('status').innerHTML = '';
  $('status').append(Object.assign(document.createElement('span'), {
    className: 'failed',
    textContent: `The page could not run this source (${error}).`,
  }));
  document.body.dataset.runs = String(++page.runs);
  document.body.dataset.state = 'failed';
  startChain();
}

function runNow() {
  cancelAnimationFrame(page.frame);
  page.frame = 0;
  if (!page.chain) return;
  const source = editor.text();
  let result;
  try {
    result = page.chain.run(source);
  } catch (error) {
    showFailure(error);
    return;
  }
  page.defs = definitions(source, page.chain.facts.definitionWord);
  page.view = readRun(source, result);
  const at = atCursor();
  showInEditor(at, editorMarks());
  for (const [id, view] of Object.entries(views)) view.setText(page.view.outputs[id]);
  showTitles();
  showMessages();
  showStatus(result);
  // The first run shows the cursor a link brought; later runs leave the panes where they are.
  showAtCursor(at, { scroll: page.runs === 0 });
  writeFragment();
  $('examples').value = EXAMPLES.find((e) => e.source === source)?.name ?? '';
  document.body.dataset.runs = String(++page.runs);
  document.body.dataset.state = 'ready';
}

// Every change runs the chain, once per frame however many changes the frame saw.
function onChange() {
  if (!page.frame) page.frame = requestAnimationFrame(runNow);
}

function onCursor() {
  if (page.frame || !page.view) return;  // the run due shows the cursor
  const at = atCursor();
  showInEditor(at);
  showAtCursor(at, { scroll: true, except: page.pickedIn });
  page.pickedIn = null;
}

function loadSource(source, at) {
  editor.setText(source, at ? new SourcePlaces(source).offsetOf(at.line, at.column) : 0);
  runNow();
}

// A line of a pane was picked: the cursor goes to the source it came from, or, where the page
// knows no more, the function it belongs to is shown.
function pick(pane, i, at) {
  const v = page.view;
  if (!v) return;
  const pair = v.traces.pairOfLine(pane, i, at);
  const source = pair ? v.traces.rangeOfPair(pair) : null;
  if (source) {
    page.pickedIn = pane;
    editor.select(source);
  } else {
    const k = definitionAtLine(pane, i);
    editor.show({ definition: k >= 0 ? page.defs[k] : null, scroll: true });
    select(k, { scroll: true, except: pane });
  }
}

// A message was picked: the editor goes to its place, or the pane it names to its line, which the
// keyboard then stands on.
function pickMessage(i) {
  const v = page.view;
  const m = v?.messages.placed.find((x) => x.first <= i && i < x.first + x.count);
  if (!m || m.line < 1) return;
  const { files } = page.chain.facts;
  if (m.file === files.source) {
    editor.goTo(v.places.offsetOf(m.line, Math.max(m.column, 1)));
    return;
  }
  const pane = { [files.object]: 'obj', [files.assembly]: 'asm' }[m.file];
  if (!pane) return;
  page.focus.set(pane, m.line - 1);
  views[pane].mark('focus', [m.line - 1]);
  views[pane].reveal(m.line - 1);
}

// The keyboard in a pane: the arrow keys, Page Up and Down, Home and End move along its lines;
// Enter picks the line.
const MOVES = { ArrowDown: 1, ArrowUp: -1, PageDown: 20, PageUp: -20 };
function onPaneKey(event, id) {
  const view = views[id];
  const count = view.lines.length;
  if (!count) return;
  const current = page.focus.get(id) ?? -1;
  let next = current;
  if (event.key in MOVES) next = current < 0 ? 0 : current + MOVES[event.key];
  else if (event.key === 'Home') next = 0;
  else if (event.key === 'End') next = count - 1;
  else if ((event.key === 'Enter' || event.key === ' ') && current >= 0) {
    event.preventDefault();
    if (id === 'messages') pickMessage(current);
    else pick(id, current);
    return;
  } else return;
  event.preventDefault();
  next = Math.min(count - 1, Math.max(0, next));
  page.focus.set(id, next);
  view.mark('focus', [next]);
  view.reveal(next);
  showExplanation();
}

function startChain() {
  loadChain().then(
    (chain) => {
      page.chain = chain;
      editor.setKeywords([chain.facts.definitionWord, ...chain.facts.keywords]);
      fillFileNames(chain.facts.files);
      runNow();
    },
    (error) => {
      $('status').textContent = `The programs could not be loaded: ${error}`;
    },
  );
}

// The panes' headings name the files as the programs do.
function fillFileNames(files) {
  for (const element of document.querySelectorAll('[data-file]')) element.textContent = files[element.dataset.file];
}

const opened = readFragment(location.hash);
const initial = opened.source ?? EXAMPLES.find((e) => e.name === FIRST_EXAMPLE)?.source ?? '';
if (opened.problem) page.notice = { text: `this link does not hold a source: ${opened.problem}`, source: initial };
const editor = createEditor({
  parent: $('editor'),
  doc: initial,
  cursor: opened.at ? new SourcePlaces(initial).offsetOf(opened.at.line, opened.at.column) : 0,
  onChange,
  onCursor,
});

const examples = $('examples');
for (const example of EXAMPLES) examples.add(new Option(example.name, example.name));
examples.addEventListener('change', () => {
  const example = EXAMPLES.find((e) => e.name === examples.value);
  if (example) loadSource(example.source);
});

for (const id of [...OUTPUT_PANES, 'messages']) {
  const pre = $(id);
  pre.addEventListener('click', (event) => {
    const span = event.target.closest('.l');
    if (!span || window.getSelection().toString()) return;
    const i = views[id].indexOf(span);
    page.focus.set(id, i);
    views[id].mark('focus', [i]);
    if (id === 'messages') pickMessage(i);
    else pick(id, i, id === 'lists' ? views.lists.characterAt(i, event.clientX, event.clientY) : undefined);
  });
  pre.addEventListener('keydown', (event) => onPaneKey(event, id));
  pre.addEventListener('focus', showExplanation);
  pre.addEventListener('blur', showExplanation);
}
for (const id of EXPLAINED_PANES) {
  $(id).addEventListener('mouseover', (event) => {
    page.pointed = event.target.closest('.l')?.title || null;
    showExplanation();
  });
  $(id).addEventListener('mouseleave', () => {
    page.pointed = null;
    showExplanation();
  });
}

const heap = $('heap');
heap.addEventListener('click', (event) => {
  const g = event.target.closest('.pair');
  const source = g && page.view?.traces.rangeOfPair(Number(g.dataset.pair));
  if (source) {
    page.pickedIn = 'heap';
    editor.select(source);
  }
});
heap.addEventListener('mouseover', (event) => {
  const g = event.target.closest('.pair');
  page.pointed = g ? g.querySelector('title')?.textContent ?? null : null;
  showExplanation();
});
heap.addEventListener('mouseleave', () => {
  page.pointed = null;
  showExplanation();
});
$('zoom-out').addEventListener('click', () => zoomHeap(-1));
$('zoom-in').addEventListener('click', () => zoomHeap(1));

$('share').addEventListener('click', async () => {
  if (page.frame) runNow();
  writeFragment();
  const link = $('link');
  link.value = location.href;
  link.hidden = false;
  link.select();
  const button = $('share');
  try {
    await navigator.clipboard.writeText(location.href);
    button.textContent = 'Link copied';
  } catch {
    button.textContent = 'Copy the link';
  }
  setTimeout(() => {
    button.textContent = 'Share link';
  }, SHARE_LABEL_MS);
});

window.addEventListener('hashchange', () => {
  const read = readFragment(location.hash);
  if (read.problem) {
    page.notice = { text: `this link does not hold a source: ${read.problem}`, source: editor.text() };
    if (page.view) showMessages();
  } else if (read.source !== null && read.source !== editor.text()) {
    loadSource(read.source, read.at);
  }
});

showExplanation();
startChain();
