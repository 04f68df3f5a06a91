// Puts the playground page together: the app bundled by esbuild with every example embedded, the
// compiled programs' module and the style sheet, all inlined into one index.html, so that the page
// works opened from disk (a file:// page may load no module script and fetch no file).
//
//   node build.mjs OUTDIR MODULE_JS
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';

const [outDir, moduleFile] = process.argv.slice(2);
if (!outDir || !moduleFile) {
  console.error('usage: node build.mjs OUTDIR MODULE_JS');
  process.exit(2);
}
const web = dirname(fileURLToPath(import.meta.url));
const examplesDir = join(web, '..', 'examples');

const examples = readdirSync(examplesDir)
  .filter((name) => name.endsWith('.pelk'))
  .sort()
  .map((name) => ({ name, source: readFileSync(join(examplesDir, name), 'utf8') }));

const app = await build({
  entryPoints: [join(web, 'src', 'main.js')],
  bundle: true,
  format: 'iife',
  minify: true,
  target: 'es2020',
  write: false,
  define: { PELK_EXAMPLES: JSON.stringify(examples) },
  logLevel: 'warning',
});

// Inline script text must not close its element or open an HTML comment; both sequences can only
// stand in strings, regular expressions and comments, where the escaped forms mean the same.
const inlineScript = (code) =>
  `<script>${code.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--')}</script>`;

const page = readFileSync(join(web, 'index.html'), 'utf8')
  .replace('<!-- style -->', () => `<style>${readFileSync(join(web, 'style.css'), 'utf8')}</style>`)
  .replace('<!-- scripts -->', () =>
    [readFileSync(moduleFile, 'utf8'), app.outputFiles[0].text].map(inlineScript).join('\n'));
writeFileSync(join(outDir, 'index.html'), page);
console.log(`${join(outDir, 'index.html')}: ${examples.length} examples, ${page.length} bytes`);
