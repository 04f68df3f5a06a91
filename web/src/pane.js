// One pane of output: a <pre> with one span per line, each with its line feed, so that the pane's
// text is exactly the output. A new text replaces only the lines that changed, so a keystroke
// costs what it changed. A pane stays scrolled where the learner left it, also across the runs
// in which a half-typed source leaves it short or empty.
import { splitLines } from './outputs.js';

// The lines stand in blocks of BLOCK_LINES to twice as many (a span.block each): the browser lays
// out again the block of a line that changed, where it would otherwise go over every line of the
// pane (some 40 ms for 4000 lines in each of four panes).
const BLOCK_LINES = 64;

// The room a <mark> scrolled into view keeps from the pane's right edge, in pixels.
const MARK_MARGIN = 16;

function newBlock(lines = []) {
  const block = document.createElement('span');
  block.className = 'block';
  block.append(...lines);
  return block;
}

// Moves `line` and the lines after it in its block into a new block after that one; returns it.
function splitBefore(line) {
  const block = line.parentNode;
  const range = document.createRange();
  range.setStartBefore(line);
  range.setEndAfter(block.lastChild);
  const tail = newBlock();
  tail.append(range.extractContents());
  block.after(tail);
  return tail;
}

// Takes a line's mark away: its first text node holds the whole line again.
function unmark(span) {
  const text = span.textContent;
  while (span.lastChild !== span.firstChild) span.lastChild.remove();
  span.firstChild.data = text;
}

export class PaneView {
  constructor(element) {
    this.element = element;
    this.lines = [];
    this.spans = [];   // one per line: an array, not the element's live list of children
    this.titles = [];  // the title each span carries
    this.marked = new Map();  // class -> the spans that carry it
    this.ranged = new Map();  // the spans that hold a <mark> -> { from, to, text } of it
    this.wanted = { top: 0, left: 0 };  // where the learner scrolled to
    this.settling = false;    // a new text is being laid out: its scrolling is not the learner's
    element.addEventListener('scroll', () => {
      if (!this.settling) this.wanted = { top: element.scrollTop, left: element.scrollLeft };
    });
  }

  indexOf(span) {
    return this.spans.indexOf(span);
  }

  // Shows a text. Lines before and after the part that changed keep their spans, and so do lines
  // within it that stay as they were.
  setText(text) {
    const next = splitLines(text);
    const old = this.lines;
    let prefix = 0;
    while (prefix < old.length && prefix < next.length && old[prefix] === next[prefix]) prefix++;
    let suffix = 0;
    while (suffix < old.length - prefix && suffix < next.length - prefix &&
           old[old.length - 1 - suffix] === next[next.length - 1 - suffix]) suffix++;
    const oldMiddle = old.length - prefix - suffix;
    const newMiddle = next.length - prefix - suffix;
    const kept = Math.min(oldMiddle, newMiddle);
    const spans = this.spans;
    for (let k = 0; k < kept; k++)
      if (old[prefix + k] !== next[prefix + k]) spans[prefix + k].textContent = next[prefix + k];
    if (newMiddle > oldMiddle) {
      const added = [];
      for (let k = kept; k < newMiddle; k++) {
        const span = document.createElement('span');
        span.className = 'l';
        span.textContent = next[prefix + k];
        added.push(span);
      }
      const at = prefix + kept;
      this.insertLines(at, added);
      this.spans = spans.slice(0, at).concat(added, spans.slice(at));
      this.titles = this.titles.slice(0, at).concat(added.map(() => ''), this.titles.slice(at));
    } else if (oldMiddle > newMiddle) {
      const from = prefix + kept;
      const to = prefix + oldMiddle;
      this.removeLines(from, to);
      spans.splice(from, to - from);
      this.titles.splice(from, to - from);
    }
    this.lines = next;
    this.settle();
  }

  // Puts new line spans before line `at` (at the end when there is none). A few join the block
  // they fall into, which is split in two when it grows too long; many come in blocks of their own.
  insertLines(at, added) {
    const before = this.spans[at] ?? null;
    if (added.length < BLOCK_LINES && this.spans.length > 0) {
      const block = (before ?? this.spans[this.spans.length - 1]).parentNode;
      const fragment = document.createDocumentFragment();
      fragment.append(...added);
      block.insertBefore(fragment, before);
      if (block.childElementCount > 2 * BLOCK_LINES) splitBefore(block.children[BLOCK_LINES]);
      return;
    }
    let next = before?.parentNode ?? null;  // the block the new ones go before
    if (before && before !== next.firstChild) next = splitBefore(before);
    const fragment = document.createDocumentFragment();
    for (let k = 0; k < added.length; k += BLOCK_LINES) fragment.append(newBlock(added.slice(k, k + BLOCK_LINES)));
    this.element.insertBefore(fragment, next);
  }

  // Takes lines from to to - 1 away, and the blocks they leave empty.
  removeLines(from, to) {
    const { spans } = this;
    if (from === 0 && to === spans.length) {
      this.element.replaceChildren();
      return;
    }
    const first = spans[from].parentNode;
    const last = spans[to - 1].parentNode;
    const range = document.createRange();
    range.setStartBefore(spans[from]);
    range.setEndAfter(spans[to - 1]);
    range.deleteContents();
    if (!first.firstChild) first.remove();
    if (last !== first && !last.firstChild) last.remove();
  }

  // Once the new text is laid out (in the next frame, so that nothing waits for the layout here),
  // scrolls back to where the learner was, as far as the text now goes.
  settle() {
    if (this.settling) return;
    this.settling = true;
    requestAnimationFrame(() => {
      const pre = this.element;
      if (pre.scrollTop !== this.wanted.top) pre.scrollTop = this.wanted.top;
      if (pre.scrollLeft !== this.wanted.left) pre.scrollLeft = this.wanted.left;
      // The scroll events of this frame come before the next one.
      requestAnimationFrame(() => {
        this.settling = false;
      });
    });
  }

  // Gives the lines (indices) a class, taking it from all others.
  mark(className, lines) {
    const now = new Set();
    for (const i of lines) if (this.spans[i]) now.add(this.spans[i]);
    for (const span of this.marked.get(className) ?? []) if (!now.has(span)) span.classList.remove(className);
    for (const span of now) span.classList.add(className);
    this.marked.set(className, now);
  }

  // Marks characters within lines: [{ line, from, to }], at most one range a line, as <mark
  // class="expr">, the rest plain. A line keeps its first text node through marking and unmarking,
  // and a mark that stays where it was is left alone: only the lines whose text changed are made
  // again.
  markRanges(ranges) {
    const wanted = new Map();
    for (const range of ranges) if (this.spans[range.line]) wanted.set(this.spans[range.line], range);
    for (const [span, was] of this.ranged) {
      const now = wanted.get(span);
      const stays = span.firstElementChild && now && now.from === was.from && now.to === was.to &&
        this.lines[now.line] === was.text;
      if (stays) wanted.delete(span);
      else if (span.firstElementChild) unmark(span);
      if (!stays) this.ranged.delete(span);
    }
    for (const [span, { line, from, to }] of wanted) {
      const text = this.lines[line];
      const mark = document.createElement('mark');
      mark.className = 'expr';
      mark.textContent = text.slice(from, to);
      span.firstChild.data = text.slice(0, from);
      span.append(mark, text.slice(to));
      this.ranged.set(span, { from, to, text });
    }
  }

  // Sets each line's title from titleOf(i) ('' for none), touching only those that changed.
  setTitles(titleOf) {
    const { spans, titles } = this;
    for (let i = 0; i < spans.length; i++) {
      const title = titleOf(i);
      if (titles[i] !== title) {
        spans[i].title = title;
        titles[i] = title;
      }
    }
  }

  // Scrolls just enough to show line i, and the start of its <mark> if it has one.
  reveal(i) {
    const pre = this.element;
    const span = this.spans[i];
    if (!span) return;
    const top = span.offsetTop;
    const bottom = top + span.offsetHeight;
    let { top: wantedTop, left: wantedLeft } = this.wanted;
    if (top < pre.scrollTop || bottom > pre.scrollTop + pre.clientHeight) wantedTop = Math.max(0, top - pre.clientHeight / 3);
    const mark = span.firstElementChild;
    if (mark) {
      const left = mark.offsetLeft;
      const right = Math.min(left + mark.offsetWidth, left + pre.clientWidth / 2);
      if (left < pre.scrollLeft) wantedLeft = Math.max(0, left - pre.clientWidth / 4);
      else if (right > pre.scrollLeft + pre.clientWidth) wantedLeft = right - pre.clientWidth + MARK_MARGIN;
    }
    if (wantedTop === this.wanted.top && wantedLeft === this.wanted.left) return;
    pre.scrollTop = wantedTop;
    pre.scrollLeft = wantedLeft;
    this.wanted = { top: pre.scrollTop, left: pre.scrollLeft };
  }

  // The index within line i's text of the character under a point, or undefined.
  characterAt(i, x, y) {
    const span = this.spans[i];
    const caret = document.caretRangeFromPoint?.(x, y);
    if (!span || !caret || !span.contains(caret.startContainer)) return undefined;
    let offset = 0;
    const walker = document.createTreeWalker(span, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node === caret.startContainer) return offset + caret.startOffset;
      offset += node.length;
    }
    return undefined;
  }
}
