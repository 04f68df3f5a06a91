// The three programs, compiled into one WebAssembly module (createPelkModule, from the page's first
// script). The module runs the whole chain in memory and hands back everything as one JSON text;
// it also tells the facts the page shares with the programs (file names, keywords, opcodes, the
// instruction set).

// Bytes of the module's memory, decoded as the programs' files are.
const decoder = new TextDecoder('utf-8', { ignoreBOM: true });

// { facts, run(source) }: run gives { stages: [{ ran, status, out, err }], succeeded, object
// (a.obj), listing (a.lis), messages: [{ program, severity, file, line, column, length, text, fix,
// rendered, notes }], frontEnd, generator, assembler (the traces) } for a source.
export async function loadChain() {
  const created = createPelkModule();
  const module = await (created.ready ?? created);
  const facts = JSON.parse(module.UTF8ToString(module._playgroundFacts()));
  const lengthCell = module._malloc(4);
  function run(source) {
    const bytes = new TextEncoder().encode(source);
    const input = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, input);
    const answer = module._playgroundRun(input, bytes.length, lengthCell);
    module._free(input);
    if (!answer) throw new Error('the module ran out of memory for its answer');
    const length = module.getValue(lengthCell, 'i32');
    // The memory may have grown during the run: HEAPU8 is read again here.
    const text = decoder.decode(module.HEAPU8.subarray(answer, answer + length));
    module._free(answer);
    return JSON.parse(text);
  }
  return { facts, run };
}

// The text of every pane, by pane id, from a run: each stage's standard output, a.obj and a.lis.
export function paneOutputs(result) {
  const [frontEnd, generator, assembler] = result.stages;
  return { lists: frontEnd.out, obj: result.object, asm: generator.out, kiv: assembler.out, lis: result.listing };
}
