// The playground page: the source in an editor, every stage's output in a pane beside it, updated
// as the source changes; the definition under the cursor (or a function picked in any pane) shown in
// every pane; examples; and the share link in the URL fragment.
import { createEditor } from './editor.js';
import { loadChain, STAGES, OUTPUT_FILES } from './chain.js';
import { decodeSource, fragmentFor } from './share.js';
import {
  splitLines, definitions, definitionAt, printedFunctions, functionRecords, assemblyRoutines,
  listingRoutines, objectRecords, recordLines, messageLocations,
} from './outputs.js';

// Every program of examples/, embedded by the build: [{ name, source }].
const EXAMPLES = PELK_EXAMPLES;
const FIRST_EXAMPLE = 'hello.pelk';
const DEBOUNCE_MS = 250;
const SHARE_LABEL_MS = 2000;
const PANES = Object.keys(OUTPUT_FILES);

const page = {
  run: null,        // the chain, once its module is loaded
  result: null,     // the last run's outputs
  derived: null,    // what the views read out of them
  defs: [],         // the source's definitions
  selected: -1,     // the definition shown in every pane, as an index into defs
  timer: 0,
  pending: false,   // a run is due once the module is loaded
  runs: 0,
};

const $ = (id) => document.getElementById(id);

// A pane holds one span per line, each with its line feed, so that its text is exactly the output.
function renderPane(id, text) {
  const pre = $(id);
  if (pre.textContent === text) return;
  const { scrollTop, scrollLeft } = pre;
  const fragment = document.createDocumentFragment();
  for (const line of splitLines(text)) {
    const span = document.createElement('span');
    span.className = 'l';
    span.textContent = line;
    fragment.append(span);
  }
  pre.replaceChildren(fragment);
  pre.scrollTop = scrollTop;
  pre.scrollLeft = scrollLeft;
}

// Gives the lines (indices) of a pane a class, taking it from all others.
function markLines(id, className, lines) {
  const pre = $(id);
  for (const span of pre.querySelectorAll(`.${className}`)) span.classList.remove(className);
  for (const i of lines) pre.children[i]?.classList.add(className);
}

// Scrolls a pane just enough to show its line i.
function reveal(id, i) {
  const pre = $(id);
  const span = pre.children[i];
  if (!span) return;
  const top = span.offsetTop;
  const bottom = top + span.offsetHeight;
  if (top < pre.scrollTop || bottom > pre.scrollTop + pre.clientHeight)
    pre.scrollTop = Math.max(0, top - pre.clientHeight / 3);
}

const range = (from, to) => Array.from({ length: Math.max(0, to - from) }, (_, k) => from + k);

function derive(outputs) {
  return {
    functions: printedFunctions(outputs.lists),
    records: functionRecords(outputs.obj),
    asmRoutines: assemblyRoutines(outputs.asm),
    lisRoutines: listingRoutines(outputs.lis),
    objectCode: objectRecords(outputs.kiv),
    messages: messageLocations(outputs.messages),
  };
}

const nameOfFunction = (records, n) => [...records].find(([, r]) => r.val === n)?.[0];
const definitionNamed = (name) => (name === undefined ? -1 : page.defs.findIndex((d) => d.name === name));

// The lines of each pane that belong to definition k.
function linesOf(k) {
  const lines = { lists: [], obj: [], asm: [], kiv: [], lis: [] };
  const d = page.derived;
  if (k < 0 || !d) return lines;
  const printed = d.functions[k];
  if (printed) lines.lists = [printed.nameLine, printed.listLine].filter((i) => i >= 0);
  const record = d.records.get(page.defs[k].name);
  if (!record) return lines;
  lines.obj = [record.line];
  const routine = d.asmRoutines.get(record.val);
  if (routine) lines.asm = range(routine.from, routine.to);
  const listed = d.lisRoutines.get(record.val);
  if (listed) {
    lines.lis = range(listed.from, listed.to);
    lines.kiv = recordLines(d.objectCode, listed.first, listed.end);
  }
  return lines;
}

// The definition whose function line i of a pane belongs to, or -1.
function definitionAtLine(pane, i) {
  const d = page.derived;
  if (!d) return -1;
  const inRoutine = (routines, test) => {
    for (const [n, r] of routines) if (test(r)) return definitionNamed(nameOfFunction(d.records, n));
    return -1;
  };
  switch (pane) {
    case 'lists':
      return d.functions.findIndex((f) => f.listLine === i || f.nameLine === i);
    case 'obj':
      return definitionNamed([...d.records].find(([, r]) => r.line === i)?.[0]);
    case 'asm':
      return inRoutine(d.asmRoutines, (r) => r.from <= i && i < r.to);
    case 'lis':
      return inRoutine(d.lisRoutines, (r) => r.from <= i && i < r.to);
    case 'kiv': {
      const address = d.objectCode.start + i - 1;
      if (i < 1 || i > d.objectCode.count) return -1;
      return inRoutine(d.lisRoutines, (r) => r.first <= address && address < r.end);
    }
    default:
      return -1;
  }
}

// Shows definition k in every pane and in the editor. `scroll` (a new choice, not a new run)
// scrolls each pane to it, and the editor too when it was picked in a pane.
function select(k, { scroll, fromPane }) {
  page.selected = k;
  const lines = linesOf(k);
  for (const [pane, list] of Object.entries(lines)) {
    markLines(pane, 'sel', list);
    if (scroll && list.length) reveal(pane, list[0]);
  }
  editor.showDefinition(k >= 0 ? page.defs[k] : null, scroll && fromPane);
}

// The messages: coloured in their pane, marked at the lines they name in the editor and the panes.
function showMessages() {
  const d = page.derived;
  const texts = splitLines(page.result.outputs.messages);
  const editorMarks = [];
  const paneMarks = { obj: [], asm: [] };
  const bySeverity = { error: [], warning: [], note: [] };
  for (const m of d.messages) {
    bySeverity[m.severity].push(m.line);
    const text = texts[m.line].trimEnd();
    if (m.pane === 'source') editorMarks.push({ at: m.at, severity: m.severity, text });
    else if (m.pane === 'function') {
      const k = definitionNamed(nameOfFunction(d.records, m.at));
      if (k >= 0) {
        const at = editor.view.state.doc.lineAt(page.defs[k].from).number;
        editorMarks.push({ at, severity: m.severity, text });
      }
    } else paneMarks[m.pane].push(m.at - 1);
  }
  editor.setMarks(editorMarks);
  for (const [pane, lines] of Object.entries(paneMarks)) markLines(pane, 'err', lines);
  for (const [severity, lines] of Object.entries(bySeverity)) markLines('messages', severity, lines);
}

function showStatus({ succeeded, status }) {
  const parts = STAGES.map((stage, i) => {
    if (i < succeeded) return `<span class="ok">${stage} ✓</span>`;
    if (i === succeeded) return `<span class="failed">${stage}: exit status ${status}</span>`;
    return `<span class="skipped">${stage}: not run</span>`;
  });
  $('status').innerHTML = parts.join(' · ');
}

// Keeps the fragment in step with the source, so that the address is always the share link.
function writeFragment(source) {
  const fragment = fragmentFor(source);
  if (location.hash === fragment) return;
  try {
    history.replaceState(null, '', fragment);
  } catch {
    location.replace(fragment);
  }
}

// The module stopped inside a run (its programs recurse on nested forms, and the browser gives
// them less stack than a process has): no pane may show what it left. A fresh module takes over.
function showBrowserFailure(error) {
  page.run = null;
  page.result = null;
  page.derived = null;
  for (const pane of PANES) renderPane(pane, '');
  editor.setMarks([]);
  const stack = /stack/i.test(String(error));
  $('status').innerHTML = '';
  $('status').append(Object.assign(document.createElement('span'), {
    className: 'failed',
    textContent: `The page could not run this source (${error})` +
      (stack ? ': it nests deeper than the programs can go in a browser; the command-line programs run it.' : '.'),
  }));
  document.body.dataset.runs = String(++page.runs);
  document.body.dataset.state = 'failed';
  startChain();
}

function runNow() {
  clearTimeout(page.timer);
  page.timer = 0;
  page.pending = !page.run;
  if (page.pending) return;
  const source = editor.text();
  try {
    page.result = page.run(source);
  } catch (error) {
    showBrowserFailure(error);
    return;
  }
  page.derived = derive(page.result.outputs);
  for (const pane of PANES) renderPane(pane, page.result.outputs[pane]);
  showMessages();
  showStatus(page.result);
  select(page.selected, { scroll: false, fromPane: false });
  writeFragment(source);
  $('examples').value = EXAMPLES.find((e) => e.source === source)?.name ?? '';
  document.body.dataset.runs = String(++page.runs);
  document.body.dataset.state = 'ready';
}

function onChange(source) {
  page.defs = definitions(source);
  clearTimeout(page.timer);
  page.timer = setTimeout(runNow, DEBOUNCE_MS);
}

function onCursor(offset) {
  const k = definitionAt(page.defs, offset);
  if (k !== page.selected) select(k, { scroll: true, fromPane: false });
}

function loadSource(source) {
  editor.setText(source);
  runNow();
}

const initial = decodeSource(location.hash) ?? EXAMPLES.find((e) => e.name === FIRST_EXAMPLE)?.source ?? '';
const editor = createEditor({ parent: $('editor'), doc: initial, onChange, onCursor });
page.defs = definitions(initial);

const examples = $('examples');
for (const example of EXAMPLES) examples.add(new Option(example.name, example.name));
examples.addEventListener('change', () => {
  const example = EXAMPLES.find((e) => e.name === examples.value);
  if (example) loadSource(example.source);
});

for (const pane of ['lists', 'obj', 'asm', 'kiv', 'lis']) {
  $(pane).addEventListener('click', (event) => {
    const span = event.target.closest('.l');
    if (!span || window.getSelection().toString()) return;
    const i = Array.prototype.indexOf.call($(pane).children, span);
    select(definitionAtLine(pane, i), { scroll: true, fromPane: true });
  });
}

$('messages').addEventListener('click', (event) => {
  const span = event.target.closest('.l');
  if (!span || !page.derived) return;
  const i = Array.prototype.indexOf.call($('messages').children, span);
  const m = page.derived.messages.find((x) => x.line === i);
  if (!m) return;
  if (m.pane === 'source') editor.goToLine(m.at);
  else if (m.pane === 'function') {
    const k = definitionNamed(nameOfFunction(page.derived.records, m.at));
    if (k >= 0) editor.goToLine(editor.view.state.doc.lineAt(page.defs[k].from).number);
  } else reveal(m.pane, m.at - 1);
});

$('share').addEventListener('click', async () => {
  if (page.timer) runNow();
  writeFragment(editor.text());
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
  const source = decodeSource(location.hash);
  if (source !== null && source !== editor.text()) loadSource(source);
});

// Loads the programs' module, and runs the source once it is there (at once on the first load).
function startChain() {
  loadChain().then(
    (run) => {
      page.run = run;
      if (page.runs === 0 || page.pending) runNow();
    },
    (error) => {
      $('status').textContent = `The programs could not be loaded: ${error}`;
    },
  );
}

startChain();
