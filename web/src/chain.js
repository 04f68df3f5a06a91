// The three programs, compiled into one WebAssembly module (createPelkModule, from the page's first
// script): each run writes the source into the module's file system, runs the chain there and reads
// back the files it left.
const WORK_DIRECTORY = '/run';
export const STAGES = ['pelkc', 'pelkgen', 'kivasm'];
// The pane ids and the files that fill them.
export const OUTPUT_FILES = {
  lists: 'lists',
  obj: 'a.obj',
  asm: 'prog.s',
  kiv: 'prog.kiv',
  lis: 'a.lis',
  messages: 'messages',
};

export async function loadChain() {
  const module = await createPelkModule();
  module.FS.mkdir(WORK_DIRECTORY);
  const statusCell = module._malloc(4);
  const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
  const read = (name) => {
    const path = `${WORK_DIRECTORY}/${name}`;
    return module.FS.analyzePath(path).exists ? decoder.decode(module.FS.readFile(path)) : '';
  };
  // Returns { outputs: pane id -> text, succeeded: the number of stages that succeeded, status: the
  // exit status of the stage that failed (0 when none did) }.
  return function run(source) {
    module.FS.writeFile(`${WORK_DIRECTORY}/prog.pelk`, new TextEncoder().encode(source));
    const succeeded = module._playgroundRun(statusCell);
    if (succeeded < 0) throw new Error('the chain could not set up its files');
    const outputs = {};
    for (const [pane, file] of Object.entries(OUTPUT_FILES)) outputs[pane] = read(file);
    return { outputs, succeeded, status: module.getValue(statusCell, 'i32') };
  };
}
