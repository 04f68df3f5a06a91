// What each line of a.obj, the assembly, the listing and the object code says, in the words of the
// learner's guide: the text of each line's title and of the panel below the panes. The opcodes,
// the symbol types and the instruction set come from the module's facts; the words about them are
// the page's own.
import { functionListsOfPairs, isAtom } from './objfile.js';
import { listingLines } from './outputs.js';

const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;
const bare = (line) => (line.endsWith('\r') ? line.slice(0, -1) : line);


// The assembly as kivasm reads it, for the lines pelkgen writes: tokens separated by spaces and
// tabs, ";;" to the end of the line a comment, ":NAME" a label, a token beginning with "." a
// section command; in the data section "NAME VALUE" pairs, in the code section instructions.
class Assembly {
  constructor(asm, addresses, facts) {
    this.facts = facts;
    this.mnemonics = new Map();
    for (const instruction of facts.instructions) {
      this.mnemonics.set(instruction.mnemonic, instruction);
      if (instruction.second) this.mnemonics.set(instruction.second, instruction);
    }
    this.dataNames = new Map();
    this.labels = new Map();
    this.lines = [];  // per line: null, or { text, mnemonic, instruction, operands (texts), address }
    this.lineOfAddress = new Map();
    this.said = new Map();
    let section = '';
    asm.split('\n').forEach((text, i) => {
      let line = null;
      const words = bare(text).split(/[ \t]+/).filter(Boolean);
      const end = words.indexOf(';;');
      const tokens = end < 0 ? words : words.slice(0, end);
      let k = 0;
      while (k < tokens.length && tokens[k].startsWith(':')) this.labels.set(tokens[k++].slice(1).toUpperCase(), addresses[i]);
      if (k < tokens.length && tokens[k].startsWith('.')) section = tokens[k][1]?.toLowerCase() ?? '';
      else if (section === 's' && tokens.length - k >= 2) this.dataNames.set(tokens[k].toUpperCase(), Number(tokens[k + 1]));
      else if (section === 'c' && k < tokens.length && this.mnemonics.has(tokens[k].toUpperCase())) {
        line = { text: bare(text), mnemonic: tokens[k], instruction: this.mnemonics.get(tokens[k].toUpperCase()), operands: tokens.slice(k + 1), address: addresses[i] };
        if (!this.lineOfAddress.has(line.address)) this.lineOfAddress.set(line.address, i);
      }
      this.lines.push(line);
    });
  }

  // What a plain operand names: a number, a register, a condition, a trap, a label or a data name.
  // The same few operands come back on most lines: each is worked out once.
  describe(text) {
    let said = this.said.get(text);
    if (said === undefined) {
      said = this.work(text);
      this.said.set(text, said);
    }
    return said;
  }

  work(text) {
    if (/^[+-]?\d*$/.test(text)) return `the number ${Number(text)}`;
    const name = text.toUpperCase();
    const f = this.facts;
    const register = /^R(\d+)$/.exec(name);
    if (register && Number(register[1]) < f.registers) {
      const n = Number(register[1]);
      const role = { [f.returnAddressRegister]: ', the return address', [f.stackPointerRegister]: ', the stack pointer',
        [f.returnValueRegister]: ', the value of every function' }[n] ?? '';
      return `register ${n}${role}`;
    }
    if (f.conditions.includes(name)) return `the condition ${name} (${f.conditions.indexOf(name)})`;
    if (f.traps.includes(name)) return `the trap ${name} (${f.traps.indexOf(name)})`;
    if (this.labels.has(name)) return `the label ${name}, address ${this.labels.get(name)}`;
    if (this.dataNames.has(name)) return `the data name ${name}, ${this.dataNames.get(name)}`;
    if (this.mnemonics.has(name)) return `the operation ${name}, ${this.mnemonics.get(name).number}`;
    return `the symbol ${name}`;
  }

  // The record operands an instruction line fills, each with its text and what it is, and the
  // addressing mode its operands were written in.
  read(line) {
    const operands = [];
    let mode = 'plain';
    let at = 0;
    const take = () => line.operands[at++] ?? '';
    for (const { form, operand } of line.instruction.reads) {
      const text = take();
      if (form === 'memory') {
        if (text.startsWith('#')) {
          mode = 'immediate';
          operands[operand] = { text, what: `an immediate value, ${this.describe(text.slice(1))}` };
        } else if (text.startsWith('@')) {
          mode = 'displacement';
          const base = take();
          operands[operand] = { text, what: `the displacement ${Number(text.slice(1))}` };
          operands[operand + 1] = { text: base, what: `the base register, ${this.describe(base)}` };
        } else if (text.startsWith('+')) {
          mode = 'index';
          const second = take();
          operands[operand] = { text, what: `the first index register, ${this.describe(text.slice(1))}` };
          operands[operand + 1] = { text: second, what: `the second index register, ${this.describe(second)}` };
        } else {
          mode = 'absolute';
          operands[operand] = { text, what: `an address, ${this.describe(text)}` };
        }
      } else if (form === 'registerOrImmediate') {
        const immediate = text.startsWith('#');
        mode = immediate ? 'registerImmediate' : 'registers';
        operands[operand] = { text, what: immediate ? `an immediate value, ${this.describe(text.slice(1))}` : this.describe(text) };
      } else {
        operands[operand] = { text, what: this.describe(text) };
      }
    }
    return { operands, mode, record: line.instruction.records[mode] };
  }
}

const MODE_WORDS = {
  absolute: 'with an absolute memory operand', displacement: 'with a displacement memory operand',
  index: 'with an index memory operand', immediate: 'with an immediate memory operand',
  registers: 'on three registers', registerImmediate: 'with an immediate third operand', plain: '',
};

const SYMBOL_WORDS = { function: 'a function', global: 'a global variable' };

export class Explainer {
  // `defs`: the source's definitions, in order; the outputs' texts as the programs wrote them.
  constructor({ facts, object, defs, asm, lis, kiv }) {
    this.facts = facts;
    this.object = object;
    this.opcodes = new Map(facts.opcodes.map((o) => [o.number, o]));
    this.funOpcode = facts.opcodes.find((o) => o.form === 'function')?.number;
    this.holders = object ? functionListsOfPairs(object, this.funOpcode) : new Map();
    // The k-th function list of the heap is the k-th definition's.
    const lists = [...new Set(this.holders.values())].sort((a, b) => a - b);
    this.definitionOfList = new Map(lists.length === defs.length ? lists.map((l, k) => [l, defs[k]]) : []);
    this.symbolOfList = new Map();
    this.globals = new Map();
    for (const s of object?.symbols ?? []) {
      if (s.type === facts.symbolTypes.function) this.symbolOfList.set(s.value, s);
      else if (s.type === facts.symbolTypes.global) this.globals.set(s.value, s.name);
    }
    this.addresses = listingLines(lis).map((l) => l.loc);
    this.assembly = new Assembly(asm, this.addresses, facts);
    this.kiv = kiv.split('\n');
    const start = /^a (-?\d+)$/.exec(this.kiv[0] ?? '');
    this.start = start ? Number(start[1]) : null;
    this.asmTitles = [];
    this.readings = new Map();
  }

  functionName(list) {
    return this.symbolOfList.get(list)?.name ?? this.definitionOfList.get(list)?.name ?? `function ${list}`;
  }

  // A function's variables, its parameters and locals together: from its symbol record, else from
  // its fun atom (which holds them mod 256).
  variablesOf(list) {
    const symbol = this.symbolOfList.get(list);
    if (symbol) return symbol.variables;
    const fun = this.object.pairs.get(list);
    return fun && isAtom(fun) && fun.opcode === this.funOpcode ? fun.value & 255 : null;
  }

  // a.obj, line i, field by field.
  obj(i) {
    const o = this.object;
    if (!o) return '';
    if (i === 0) {
      const main = o.start ? `main's function list is pair ${o.start}` : 'there is no main';
      return `header: start ${o.start}: ${main}; heapEnd ${o.heapEnd}: the first cell index not in use`;
    }
    if (i < o.countLine) return this.pairLine(2 * i);
    const n = o.symbols.length;
    if (i === o.countLine) return `count ${n}: ${plural(n, 'symbol record')} follow${n === 1 ? 's' : ''}`;
    const s = o.symbols.find((x) => x.line === i);
    if (!s) return '';
    const type = Object.keys(this.facts.symbolTypes).find((k) => this.facts.symbolTypes[k] === s.type);
    const what = `${s.name}: ${SYMBOL_WORDS[type] ?? 'a symbol'} (type ${s.type})`;
    if (type === 'function')
      return `${what}; value ${s.value}: its function list is pair ${s.value}, the function's number; ` +
        `arity ${s.arity}: ${plural(s.arity, 'parameter')}; variables ${s.variables}: its parameters and locals together`;
    return type === 'global' ? `${what}; value ${s.value}: its number; arity and variables 0` : what;
  }

  pairLine(index) {
    const pair = this.object.pairs.get(index);
    if (!pair) return '';
    const list = this.holders.get(index);
    const place = list ? `, in ${this.functionName(list)}` : '';
    let head;
    if (isAtom(pair)) head = `its head is an atom (atom 1), ${this.atom(pair, list)}`;
    else if (pair.value === 0) head = 'its head is NIL (atom 0, value 0): an element that prints as nothing';
    else head = `its head is the list at pair ${pair.value} (atom 0, value ${pair.value})`;
    const tail = pair.tail === 0 ? 'its tail is NIL: the end of the list' : `its tail is pair ${pair.tail}`;
    return `pair ${index}${place}: ${head}; ${tail}`;
  }

  atom({ opcode, value }, list) {
    const info = this.opcodes.get(opcode);
    const name = `${info?.name ?? 'an unknown atom'} (opcode ${opcode}) with value ${value}`;
    if (!info || info.form === 'name') return name;
    if (info.form === 'function')
      return `${name} = ${value >> 8} × 256 + ${value & 255}: ${plural(value >> 8, 'parameter')} × 256, plus ` +
        `${plural(value & 255, 'variable')} (parameters and locals together, mod 256); the first pair of ` +
        `${this.functionName(list)}'s function list`;
    if (info.form === 'sys') return `${name}: the number after sys`;
    return `${name}${this.valueMeaning(info.name, value, list)}`;
  }

  valueMeaning(opcode, value, list) {
    switch (opcode) {
      case 'call':
        return `: a call of ${this.functionName(value)}, whose function list is pair ${value}`;
      case 'get': case 'put': case 'ldx': case 'stx': {
        const d = this.definitionOfList.get(list);
        const names = d ? [...d.parameters, ...d.locals] : [];
        // After resolution the first parameter has the number `variables`, the last local 1.
        const name = names[names.length - value];
        const variables = this.variablesOf(list);
        const order = variables ? `the first parameter is number ${variables}, the last local 1` : 'the last local is number 1';
        return `: the variable ${name ? `${name}, ` : ''}number ${value} (${order})`;
      }
      case 'ld': case 'st': case 'ldy': case 'sty': {
        const name = this.globals.get(value);
        if (name) return `: the global ${name}, number ${value}`;
        return value === 0 ? ': 0, for a name that is not declared' : `: global number ${value}, which no symbol record names`;
      }
      case 'lit':
        return `: the number ${value}`;
      default:
        return '';
    }
  }

  // An instruction line read, once for its title and once for its record's.
  reading(i) {
    let read = this.readings.get(i);
    if (!read) {
      read = this.assembly.read(this.assembly.lines[i]);
      this.readings.set(i, read);
    }
    return read;
  }

  // The assembly, line i: an instruction, with what its operands are and the record it becomes.
  // The listing shows the same lines: each title is worked out once.
  asm(i) {
    let title = this.asmTitles[i];
    if (title === undefined) {
      title = this.instructionTitle(i);
      this.asmTitles[i] = title;
    }
    return title;
  }

  instructionTitle(i) {
    const line = this.assembly.lines[i];
    if (!line) return '';
    const { operands, mode, record } = this.reading(i);
    const { mnemonic, number } = line.instruction;
    const parts = [`${line.mnemonic}: ${mnemonic}, operation ${number}${MODE_WORDS[mode] ? `, ${MODE_WORDS[mode]}` : ''}, at address ${line.address}`];
    for (const o of operands) if (o) parts.push(`${o.text}: ${o.what}`);
    const k = line.address - this.start;
    if (record && this.start !== null && this.kiv[k + 1] !== undefined && k >= 0)
      parts.push(`it becomes the record ${this.kiv[k + 1]} (object code line ${k + 2})`);
    return parts.join('\n');
  }

  // The listing, line i: the line it lists, whose address it shows.
  lis(i) {
    return this.asm(i);
  }

  // The object code, line i: the start record, an instruction record or the end record.
  kivLine(i) {
    const text = this.kiv[i];
    // Without a start record the pane holds kivasm's error, which needs no explaining.
    if (!text || this.start === null) return '';
    if (i === 0) return `the start record: the first instruction's address, ${this.start}`;
    if (text === 'e') return 'the end record';
    const address = this.start + i - 1;
    const at = this.assembly.lineOfAddress.get(address);
    if (at === undefined) return `the instruction at address ${address}`;
    const line = this.assembly.lines[at];
    const { operands, mode, record } = this.reading(at);
    const [letter, opcode, ...values] = text.split(' ');
    const parts = [`the instruction at address ${address}: ${line.text} (${this.facts.files.assembly} line ${at + 1})`];
    const kind = `${line.instruction.mnemonic}${MODE_WORDS[mode] ? ` ${MODE_WORDS[mode]}` : ''}`;
    const extended = Number(opcode) === this.facts.extendedOpcode;
    parts.push(`${letter} ${opcode}: ${kind}${extended ? ', told by the function code at the end' : ''}`);
    const fields = record?.fields ?? [];
    fields.forEach((field, k) => {
      const value = values[k];
      if ('operand' in field) {
        const o = operands[field.operand];
        parts.push(`${value}: ${o ? `${o.text}, ${o.what}` : 'an operand not written: 0'}`);
      } else {
        parts.push(`${value}: ${extended && k === fields.length - 1 ? `the function code of ${kind}` : 'not used'}`);
      }
    });
    return parts.join('\n');
  }
}
