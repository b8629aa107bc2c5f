// Makes the folder a static host serves from what the three program builds and the page's own files left
// in one folder: every file but index.html and the service worker named after its content's hash (so
// that hosts may cache them for good), the page's modules joined into one script, the icons and the web
// app manifest, the names index.html loads, the service worker told which files make this build, and a
// .br and a .gz beside each file worth it.
//   node frontends/web/pack.mjs FROM TO ICONS
// ICONS is the native build's hicolor folder (NxN/apps/mandel48.png). TO is replaced whole.
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { extname, join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [from, to, icons] = process.argv.slice(2);
if (!icons) {
  console.error('usage: pack.mjs FROM TO ICONS');
  process.exit(2);
}

const PROGRAM_FILES = ['mandel48-threads.js', 'mandel48-threads.wasm', 'mandel48-threads.worker.js', 'mandel48-single.js',
  'mandel48-single.wasm', 'mandel48-scalar.js', 'mandel48-scalar.wasm'];
const PAGE_SCRIPT = 'page.js';  // the page's modules, from this one on (joinedModules)
const PAGE_FILES = [PAGE_SCRIPT, 'style.css'];
const LINKED_FILES = ['NOTICES.txt'];  // what the page links to, kept offline once asked for
const ICON_SIZES = [32, 128, 256];
const COMPRESSED = new Set(['.html', '.js', '.css', '.wasm', '.webmanifest', '.json', '.txt']);

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 10);
const hashedName = (name, bytes) => {
  const extension = name.endsWith('.worker.js') ? '.worker.js' : extname(name);
  return `${name.slice(0, -extension.length)}.${hashOf(bytes)}${extension}`;
};

// The page's modules (page.js and what it imports) joined into one script, so that a first visit asks
// for one file, not one a module: each module in the order its imports need, in a function of its own
// that returns what it exports. The modules keep to the forms read here, each on a line of its own:
// `import { a, b } from './name.js';` and `export function|async function|const name`.
const IMPORT = /^import \{([\w\s,]+)\} from '\.\/(\w+)\.js';$/;
const EXPORT = /^export (?:async function|function|const) (\w+)/;
function joinedModules(folder, entry) {
  const modules = new Map();  // name → { imports: [[names, from]], exports: [names], body }
  const open = new Set();
  const visit = (name, by) => {
    if (modules.has(name)) return;
    if (open.has(name)) throw new Error(`the page's modules import each other in a circle: ${name}.js and ${by}.js`);
    open.add(name);
    const module = { imports: [], exports: [], body: [] };
    for (const line of readFileSync(join(folder, `${name}.js`), 'utf8').split('\n')) {
      const imported = IMPORT.exec(line);
      const exported = EXPORT.exec(line);
      if (imported) {
        module.imports.push([imported[1].split(',').map((word) => word.trim()), imported[2]]);
      } else if (exported) {
        module.exports.push(exported[1]);
        module.body.push(line.slice('export '.length));
      } else if (/^(import|export)\b/.test(line)) {
        throw new Error(`${name}.js: an import or export of a form pack.mjs does not read: ${line}`);
      } else {
        module.body.push(line);
      }
    }
    for (const [, from] of module.imports) visit(from, name);
    for (const [names, from] of module.imports) {
      const missing = names.filter((word) => !modules.get(from).exports.includes(word));
      if (missing.length) throw new Error(`${name}.js imports ${missing.join(', ')}, which ${from}.js does not export`);
    }
    open.delete(name);
    modules.set(name, module);
  };
  visit(entry.replace(/\.js$/, ''), entry);
  const joined = [...modules].map(([name, { imports, exports, body }]) => [
    `const module_${name} = (() => {`,
    ...imports.map(([names, from]) => `const { ${names.join(', ')} } = module_${from};`),
    ...body,
    `return { ${exports.join(', ')} };`,
    '})();',
  ].join('\n'));
  return Buffer.from(`${joined.join('\n')}\n`);
}

const staging = `${to}.new`;
rmSync(staging, { recursive: true, force: true });
mkdirSync(staging, { recursive: true });

// Build file name → the name it is served under.
const names = {};
const put = (name, bytes) => {
  const served = hashedName(name, bytes);
  writeFileSync(join(staging, served), bytes);
  names[name] = served;
  return served;
};

for (const name of [...PROGRAM_FILES, ...PAGE_FILES, ...LINKED_FILES]) {
  const file = join(from, name);
  if (!existsSync(file)) {
    if (!PROGRAM_FILES.includes(name)) throw new Error(`${file} is missing`);
  } else {
    put(name, name === PAGE_SCRIPT ? joinedModules(from, name) : readFileSync(file));
  }
}
for (const size of ICON_SIZES) put(`icon-${size}.png`, readFileSync(join(icons, `${size}x${size}`, 'apps', 'mandel48.png')));

const manifest = {
  name: 'mandel48',
  short_name: 'mandel48',
  description: 'The Mandelbrot set as an old PC drew it, exact to the pixel',
  start_url: './',
  scope: './',
  display: 'standalone',
  orientation: 'any',
  background_color: '#000000',
  theme_color: '#000000',
  icons: ICON_SIZES.map((size) => ({ src: names[`icon-${size}.png`], sizes: `${size}x${size}`, type: 'image/png' })),
};
put('manifest.webmanifest', Buffer.from(`${JSON.stringify(manifest, null, 2)}\n`));

// The build's version: every served name, and the two files served under their own names as the build
// has them (index.html and the service worker), so that any change of content makes a new one.
const version = hashOf(Buffer.concat([Buffer.from(JSON.stringify(names)),
  ...['index.html', 'service-worker.js'].map((name) => readFileSync(join(from, name)))]));

let page = readFileSync(join(from, 'index.html'), 'utf8');
for (const name of [...PAGE_FILES, ...LINKED_FILES]) page = page.replace(`"${name}"`, `"${names[name]}"`);
const head = [
  `<link rel="icon" type="image/png" sizes="32x32" href="${names['icon-32.png']}">`,
  `<link rel="apple-touch-icon" href="${names['icon-256.png']}">`,
  `<link rel="manifest" href="${names['manifest.webmanifest']}">`,
  `<script type="application/json" id="build-files">${JSON.stringify({ version, names })}</script>`,
].join('\n');
page = page.replace('</head>', `${head}\n</head>`);
writeFileSync(join(staging, 'index.html'), page);

// The service worker keeps these, all or none, under the version's name: what a page it serves loads
// (being cross-origin isolated, the threaded build). The rest it keeps once a page asks for it.
const kept = ['./', ...[...PAGE_FILES, 'icon-32.png', 'mandel48-threads.js', 'mandel48-threads.wasm',
  'mandel48-threads.worker.js'].map((name) => names[name])];
const worker = readFileSync(join(from, 'service-worker.js'), 'utf8');
writeFileSync(join(staging, 'service-worker.js'), `self.BUILD = ${JSON.stringify({ version, files: kept })};\n${worker}`);

for (const served of ['index.html', 'service-worker.js', ...Object.values(names)]) {
  if (!COMPRESSED.has(extname(served))) continue;
  const bytes = readFileSync(join(staging, served));
  const brotli = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } });
  const gzip = gzipSync(bytes, { level: 9 });
  if (brotli.length < bytes.length * 0.9) writeFileSync(join(staging, `${served}.br`), brotli);
  if (gzip.length < bytes.length * 0.9) writeFileSync(join(staging, `${served}.gz`), gzip);
}

rmSync(to, { recursive: true, force: true });
renameSync(staging, to);
console.log(`mandel48: the page is in ${to}, build ${version}`);
