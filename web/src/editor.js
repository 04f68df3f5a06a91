// The source editor: line numbers, bracket matching, undo, Pelk's colours, the places messages
// point at, the definition the other panes are showing and the expression under the cursor.
import { Compartment, EditorState, StateEffect, StateField, RangeSet } from '@codemirror/state';
import {
  EditorView, Decoration, GutterMarker, gutterLineClass, keymap, lineNumbers,
  highlightActiveLine, highlightActiveLineGutter, drawSelection,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { bracketMatching, syntaxHighlighting, defaultHighlightStyle } from '@codemirror/language';
import { pelkLanguage } from './pelk-language.js';

// Marks: [{ at (1-based line), from, to (the offsets it names within that line, or none),
// severity, text }]; the definition and the expression shown: { from, to } or null.
const setMarks = StateEffect.define();
const setDefinition = StateEffect.define();
const setExpression = StateEffect.define();

class SeverityMarker extends GutterMarker {
  constructor(severity) {
    super();
    this.elementClass = `pk-gutter-${severity}`;
  }

  // The same marks again leave the gutter as it is.
  eq(other) {
    return other.elementClass === this.elementClass;
  }
}

// A mark is kept until the next run replaces it; an edit moves it with its line.
const marksField = StateField.define({
  create: () => ({ lines: Decoration.none, gutter: RangeSet.empty }),
  update(value, tr) {
    for (const effect of tr.effects) if (effect.is(setMarks)) return build(tr.state.doc, effect.value);
    return tr.docChanged
      ? { lines: value.lines.map(tr.changes), gutter: value.gutter.map(tr.changes) }
      : value;
  },
  provide: (field) => [
    EditorView.decorations.from(field, (value) => value.lines),
    gutterLineClass.from(field, (value) => value.gutter),
  ],
});

// Errors first, so that a line with an error and a warning shows as an error.
const RANK = { error: 0, warning: 1, note: 2 };

function build(doc, marks) {
  const byLine = new Map();
  const spans = [];
  for (const mark of [...marks].sort((a, b) => RANK[a.severity] - RANK[b.severity])) {
    const n = Math.min(Math.max(mark.at, 1), doc.lines);
    const entry = byLine.get(n) ?? { severity: mark.severity, texts: [] };
    entry.texts.push(mark.text);
    byLine.set(n, entry);
    const line = doc.line(n);
    if (mark.to > mark.from && line.from + mark.from < line.to)
      spans.push(Decoration.mark({ class: `pk-at-${mark.severity}` }).range(line.from + mark.from, Math.min(line.to, line.from + mark.to)));
  }
  const decorations = [...spans];
  const gutter = [];
  for (const [n, entry] of byLine) {
    const from = doc.line(n).from;
    decorations.push(Decoration.line({
      class: `pk-line-${entry.severity}`,
      attributes: { title: entry.texts.join('\n') },
    }).range(from));
    gutter.push(new SeverityMarker(entry.severity).range(from));
  }
  return { lines: Decoration.set(decorations, true), gutter: RangeSet.of(gutter, true) };
}

// A field that shows one range of the text with a class, or none.
function rangeField(effect, className) {
  const mark = Decoration.mark({ class: className });
  return StateField.define({
    create: () => Decoration.none,
    update(value, tr) {
      for (const e of tr.effects) {
        if (e.is(effect)) {
          const r = e.value;
          return r && r.to > r.from ? Decoration.set([mark.range(r.from, Math.min(r.to, tr.state.doc.length))]) : Decoration.none;
        }
      }
      return value.map(tr.changes);
    },
    provide: (field) => EditorView.decorations.from(field),
  });
}

// Whether a range field shows just `range` ({ from, to } or null) already.
function shows(state, field, range) {
  const set = state.field(field);
  if (!range || range.to <= range.from) return set.size === 0;
  if (set.size !== 1) return false;
  const shown = set.iter();
  return shown.from === range.from && shown.to === Math.min(range.to, state.doc.length);
}

export function createEditor({ parent, doc, cursor = 0, onChange, onCursor }) {
  const language = new Compartment();
  const definitionField = rangeField(setDefinition, 'pk-definition');
  const expressionField = rangeField(setExpression, 'pk-expr');
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc,
      selection: { anchor: Math.min(cursor, doc.length) },
      extensions: [
        // Only a line feed ends a line: a carriage return stays in the text, as in the source file.
        EditorState.lineSeparator.of('\n'),
        lineNumbers(),
        highlightActiveLineGutter(),
        highlightActiveLine(),
        drawSelection(),
        history(),
        bracketMatching(),
        language.of(pelkLanguage([])),
        syntaxHighlighting(defaultHighlightStyle),
        keymap.of([...defaultKeymap, ...historyKeymap, indentWithTab]),
        marksField,
        definitionField,
        expressionField,
        EditorView.contentAttributes.of({ 'aria-label': 'the source' }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) onChange(update.state.doc.toString());
          if (update.docChanged || update.selectionSet) onCursor(update.state.selection.main);
        }),
      ],
    }),
  });
  // A link's cursor is in view from the start.
  if (cursor > 0) view.dispatch({ effects: EditorView.scrollIntoView(Math.min(cursor, doc.length), { y: 'center' }) });
  return {
    view,
    text: () => view.state.doc.toString(),
    selection: () => view.state.selection.main,
    setKeywords: (keywords) => view.dispatch({ effects: language.reconfigure(pelkLanguage(keywords)) }),
    setText(text, cursor = 0) {
      view.dispatch({
        changes: { from: 0, to: view.state.doc.length, insert: text },
        selection: { anchor: Math.min(cursor, text.length) },
        scrollIntoView: true,
      });
    },
    // Shows, in one update, what is given of: the messages' marks, the definition and the
    // expression ({ from, to } or null each); `scroll` brings the definition into view. What the
    // editor shows already is left as it is.
    show({ marks, definition, expression, scroll = false }) {
      const { state } = view;
      const effects = [];
      if (marks !== undefined) effects.push(setMarks.of(marks));
      if (definition !== undefined && !shows(state, definitionField, definition)) effects.push(setDefinition.of(definition));
      if (definition && scroll) effects.push(EditorView.scrollIntoView(definition.from, { y: 'nearest' }));
      if (expression !== undefined && !shows(state, expressionField, expression)) effects.push(setExpression.of(expression));
      if (effects.length) view.dispatch({ effects });
    },
    // Selects a range and shows it, leaving the keyboard where it is.
    select(range) {
      view.dispatch({
        selection: { anchor: range.from, head: range.to },
        effects: EditorView.scrollIntoView(range.from, { y: 'nearest' }),
      });
    },
    goTo(offset) {
      view.dispatch({ selection: { anchor: offset }, scrollIntoView: true });
      view.focus();
    },
  };
}
