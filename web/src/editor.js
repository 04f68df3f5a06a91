// The source editor: line numbers, bracket matching, undo, Pelk's colours, the lines that messages
// point at, and the definition the other panes are showing.
import { EditorState, StateEffect, StateField, RangeSet } from '@codemirror/state';
import {
  EditorView, Decoration, GutterMarker, gutterLineClass, keymap, lineNumbers,
  highlightActiveLine, highlightActiveLineGutter, drawSelection,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { bracketMatching, syntaxHighlighting, defaultHighlightStyle } from '@codemirror/language';
import { pelk } from './pelk-language.js';

// Marks: [{ at (1-based line), severity, text }]; the selected definition: { from, to } or null.
const setMarks = StateEffect.define();
const setDefinition = StateEffect.define();

class SeverityMarker extends GutterMarker {
  constructor(severity) {
    super();
    this.elementClass = `pk-gutter-${severity}`;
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
  for (const mark of [...marks].sort((a, b) => RANK[a.severity] - RANK[b.severity])) {
    const n = Math.min(Math.max(mark.at, 1), doc.lines);
    const entry = byLine.get(n) ?? { severity: mark.severity, texts: [] };
    entry.texts.push(mark.text);
    byLine.set(n, entry);
  }
  const lines = [];
  const gutter = [];
  for (const [n, entry] of [...byLine].sort((a, b) => a[0] - b[0])) {
    const from = doc.line(n).from;
    lines.push(Decoration.line({
      class: `pk-line-${entry.severity}`,
      attributes: { title: entry.texts.join('\n') },
    }).range(from));
    gutter.push(new SeverityMarker(entry.severity).range(from));
  }
  return { lines: Decoration.set(lines), gutter: RangeSet.of(gutter) };
}

const definitionMark = Decoration.mark({ class: 'pk-definition' });
const definitionField = StateField.define({
  create: () => Decoration.none,
  update(value, tr) {
    for (const effect of tr.effects) {
      if (effect.is(setDefinition)) {
        const d = effect.value;
        return d && d.to > d.from ? Decoration.set([definitionMark.range(d.from, d.to)]) : Decoration.none;
      }
    }
    return value.map(tr.changes);
  },
  provide: (field) => EditorView.decorations.from(field),
});

export function createEditor({ parent, doc, onChange, onCursor }) {
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc,
      extensions: [
        // Only a line feed ends a line: a carriage return stays in the text, as in the source file.
        EditorState.lineSeparator.of('\n'),
        lineNumbers(),
        highlightActiveLineGutter(),
        highlightActiveLine(),
        drawSelection(),
        history(),
        bracketMatching(),
        pelk,
        syntaxHighlighting(defaultHighlightStyle),
        keymap.of([...defaultKeymap, ...historyKeymap, indentWithTab]),
        marksField,
        definitionField,
        EditorView.updateListener.of((update) => {
          if (update.docChanged) onChange(update.state.doc.toString());
          if (update.docChanged || update.selectionSet) onCursor(update.state.selection.main.head);
        }),
      ],
    }),
  });
  return {
    view,
    text: () => view.state.doc.toString(),
    setText(text) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
    },
    setMarks: (marks) => view.dispatch({ effects: setMarks.of(marks) }),
    showDefinition(definition, scroll) {
      const effects = [setDefinition.of(definition)];
      if (definition && scroll) effects.push(EditorView.scrollIntoView(definition.from, { y: 'nearest' }));
      view.dispatch({ effects });
    },
    goToLine(n) {
      const line = view.state.doc.line(Math.min(Math.max(n, 1), view.state.doc.lines));
      view.dispatch({ selection: { anchor: line.from }, scrollIntoView: true });
      view.focus();
    },
  };
}
