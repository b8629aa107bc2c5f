// Makes the folder a static host serves from what the three program builds and the page's own files left
// in one folder: every file but index.html and the service worker named after its content's hash (so
// that hosts may cache them for good), the icons and the web app manifest, the names index.html loads,
// the service worker told which files make this build, and a .br and a .gz beside each file worth it.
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
const PAGE_FILES = ['page.js', 'style.css'];
const ICON_SIZES = [32, 128, 256];
const COMPRESSED = new Set(['.html', '.js', '.css', '.wasm', '.webmanifest', '.json']);

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 10);
const hashedName = (name, bytes) => {
  const extension = name.endsWith('.worker.js') ? '.worker.js' : extname(name);
  return `${name.slice(0, -extension.length)}.${hashOf(bytes)}${extension}`;
};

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

for (const name of [...PROGRAM_FILES, ...PAGE_FILES]) {
  const file = join(from, name);
  if (existsSync(file)) put(name, readFileSync(file));
  else if (PAGE_FILES.includes(name)) throw new Error(`${file} is missing`);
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

// The build's version: every served name, so any change of content makes a new one.
const version = hashOf(Buffer.from(JSON.stringify(names)));

let page = readFileSync(join(from, 'index.html'), 'utf8');
for (const name of PAGE_FILES) page = page.replace(`"${name}"`, `"${names[name]}"`);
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
const kept = ['./', ...['page.js', 'style.css', 'icon-32.png', 'mandel48-threads.js', 'mandel48-threads.wasm',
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
