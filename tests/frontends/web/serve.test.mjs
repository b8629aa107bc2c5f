// The page's server as a static host: the methods it answers, its types, validators, caching and
// compressed files, its error responses, and the one line and exit code 2 for a setting it cannot use.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { brotliCompressSync, gzipSync } from 'node:zlib';

import { startServer } from '../../../frontends/web/serve.mjs';

const serveScript = new URL('../../../frontends/web/serve.mjs', import.meta.url).pathname;
const program = 'console.log("the program");\n'.repeat(20);
const outside = mkdtempSync(join(tmpdir(), 'mandel48-serve-'));
const root = join(outside, 'root');
mkdirSync(root);
const files = {
  'index.html': '<!doctype html><title>page</title>\n',
  'program.0123456789.js': program,
  'program.0123456789.js.br': brotliCompressSync(program),
  'program.0123456789.js.gz': gzipSync(program),
  'files.json': '{"a": 1}\n',
  'manifest.0123456789.webmanifest': '{"name": "page"}\n',
  'service-worker.js': 'self.addEventListener("fetch", () => {});\n',
  'icon.0123456789.png': Buffer.from([0x89, 0x50, 0x4e, 0x47]),
};
for (const [name, body] of Object.entries(files)) writeFileSync(join(root, name), body);
mkdirSync(join(root, 'sub'));
// What a served folder may also hold: links in and out of it, and FIFOs where a file or its compressed
// copy would be (opened, a FIFO waits for a writer that never comes).
writeFileSync(join(outside, 'secret.txt'), 'not for the web\n');
symlinkSync('../secret.txt', join(root, 'out.txt'));
symlinkSync('files.json', join(root, 'in.json'));
writeFileSync(join(root, 'piped.0123456789.js'), program);
for (const name of ['piped.0123456789.js.br', 'piped.0123456789.js.gz', 'fifo.txt']) {
  assert.equal(spawnSync('mkfifo', [join(root, name)]).status, 0, `mkfifo ${name}`);
}

const servers = {};
before(async () => {
  for (const isolation of ['headers', 'none']) servers[isolation] = await startServer({ root, port: 0, isolation });
});
after(() => {
  for (const server of Object.values(servers)) server.close();
  rmSync(outside, { recursive: true, force: true });
});

const address = (isolation = 'headers') => `http://127.0.0.1:${servers[isolation].address().port}`;

describe('requests', () => {
  const immutable = 'public, max-age=31536000, immutable';
  // [what, method, path, request headers, status, expected response headers (null: absent), body]
  const cases = [
    ['the page', 'GET', '/', {}, 200, { 'content-type': 'text/html; charset=utf-8', 'cache-control': 'no-cache' }, files['index.html']],
    ['HEAD: headers alone', 'HEAD', '/', {}, 200, { 'content-type': 'text/html; charset=utf-8',
      'content-length': String(files['index.html'].length) }, ''],
    ['a hashed build file, cached for a year', 'GET', '/program.0123456789.js', { 'accept-encoding': 'identity' }, 200,
      { 'content-type': 'text/javascript; charset=utf-8', 'cache-control': immutable, 'content-encoding': null }, program],
    ['brotli when asked', 'GET', '/program.0123456789.js', { 'accept-encoding': 'gzip, deflate, br' }, 200,
      { 'content-encoding': 'br', vary: 'Accept-Encoding', 'cache-control': immutable }, program],
    ['gzip when brotli is not taken', 'GET', '/program.0123456789.js', { 'accept-encoding': 'gzip, br;q=0' }, 200,
      { 'content-encoding': 'gzip' }, program],
    ['nothing compressed where none was made', 'GET', '/files.json', { 'accept-encoding': 'br, gzip' }, 200,
      { 'content-type': 'application/json', 'content-encoding': null }, files['files.json']],
    ['the web app manifest', 'GET', '/manifest.0123456789.webmanifest', {}, 200,
      { 'content-type': 'application/manifest+json' }, files['manifest.0123456789.webmanifest']],
    ['an icon', 'GET', '/icon.0123456789.png', {}, 200, { 'content-type': 'image/png' }, null],
    ['the service worker, revalidated each time', 'GET', '/service-worker.js', {}, 200,
      { 'content-type': 'text/javascript; charset=utf-8', 'cache-control': 'no-cache' }, files['service-worker.js']],
    ['a missing file', 'GET', '/nothing.js', {}, 404, { 'content-type': 'text/plain; charset=utf-8' }, 'not found\n'],
    ['a folder without an index', 'GET', '/sub/', {}, 404, { 'content-type': 'text/plain; charset=utf-8' }, 'not found\n'],
    ['a folder named without its slash', 'GET', '/sub', {}, 301, { location: '/sub/' }, ''],
    ['… with its query kept', 'GET', '/sub?x=1', {}, 301, { location: '/sub/?x=1' }, ''],
    ['a link to a file inside', 'GET', '/in.json', {}, 200, { 'content-type': 'application/json' }, files['files.json']],
    ['a link out of the folder', 'GET', '/out.txt', {}, 404, { 'content-type': 'text/plain; charset=utf-8' }, 'not found\n'],
    ['a FIFO', 'GET', '/fifo.txt', {}, 404, { 'content-type': 'text/plain; charset=utf-8' }, 'not found\n'],
    ['outside the root', 'GET', '/..%2f..%2fetc/passwd', {}, 403, { 'content-type': 'text/plain; charset=utf-8' },
      'forbidden\n'],
    ['a path that is not URL-encoded text', 'GET', '/%ff%fe', {}, 400, { 'content-type': 'text/plain; charset=utf-8' },
      'bad request\n'],
    ['a NUL in the path', 'GET', '/index.html%00.js', {}, 403, { 'content-type': 'text/plain; charset=utf-8' },
      'forbidden\n'],
    ['POST', 'POST', '/', {}, 405, { allow: 'GET, HEAD', 'content-type': 'text/plain; charset=utf-8' },
      'method not allowed\n'],
    ['PUT', 'PUT', '/index.html', {}, 405, { allow: 'GET, HEAD' }, 'method not allowed\n'],
    ['DELETE', 'DELETE', '/index.html', {}, 405, { allow: 'GET, HEAD' }, 'method not allowed\n'],
    ['OPTIONS', 'OPTIONS', '/', {}, 405, { allow: 'GET, HEAD' }, 'method not allowed\n'],
    ['the isolation headers on every response', 'GET', '/nothing.js', {}, 404,
      { 'cross-origin-opener-policy': 'same-origin', 'cross-origin-embedder-policy': 'require-corp' }, 'not found\n'],
  ];
  for (const [what, method, path, headers, status, expected, body] of cases) {
    test(`${what}: ${method} ${path} → ${status}`, { timeout: 20000 }, async () => {
      const response = await fetch(address() + path, { method, headers, redirect: 'manual' });
      assert.equal(response.status, status);
      for (const [name, value] of Object.entries(expected)) assert.equal(response.headers.get(name), value, name);
      const text = await response.text();
      if (body !== null) assert.equal(text, body);
    });
  }

  test('FIFOs where the compressed copies would be: the file itself, and every request after answered', { timeout: 20000 }, async () => {
    const url = `${address()}/piped.0123456789.js`;
    const answers = await Promise.all(Array.from({ length: 8 }, () => fetch(url, { headers: { 'accept-encoding': 'br, gzip' } })));
    for (const answer of answers) {
      assert.equal(answer.status, 200);
      assert.equal(answer.headers.get('content-encoding'), null);
      assert.equal(await answer.text(), program);
    }
    assert.equal((await fetch(`${address()}/`)).status, 200);
  });

  test('an unchanged file is answered 304 by its ETag or its date, a changed ETag gets the file', async () => {
    const url = `${address()}/program.0123456789.js`;
    for (const encoding of ['identity', 'br']) {
      const first = await fetch(url, { headers: { 'accept-encoding': encoding } });
      await first.arrayBuffer();
      const etag = first.headers.get('etag');
      const modified = first.headers.get('last-modified');
      assert.match(etag, /^"[\w-]+"$/);
      assert.ok(Number.isFinite(Date.parse(modified)), modified);
      const byTag = await fetch(url, { headers: { 'accept-encoding': encoding, 'if-none-match': etag } });
      assert.equal(byTag.status, 304);
      const byDate = await fetch(url, { headers: { 'accept-encoding': encoding, 'if-modified-since': modified } });
      assert.equal(byDate.status, 304);
      const stale = await fetch(url, { headers: { 'accept-encoding': encoding, 'if-none-match': '"other"' } });
      assert.equal(stale.status, 200);
      await stale.arrayBuffer();
    }
    const plain = await fetch(url, { headers: { 'accept-encoding': 'identity' } });
    const compressed = await fetch(url, { headers: { 'accept-encoding': 'br' } });
    assert.notEqual(plain.headers.get('etag'), compressed.headers.get('etag'), 'each encoding has its own ETag');
  });

  test('without isolation neither the headers nor the service worker', async () => {
    const page = await fetch(`${address('none')}/`);
    assert.equal(page.headers.get('cross-origin-opener-policy'), null);
    assert.equal((await fetch(`${address('none')}/service-worker.js`)).status, 404);
  });
});

describe('settings it cannot use: one line, exit 2', () => {
  let busy;
  before(async () => {
    busy = await startServer({ root, port: 0 });
  });
  after(() => busy.close());

  const cases = [
    ['a port that is not a number', () => ['--port', 'abc'], /^mandel48: --port needs a whole number from 0 to 65535$/],
    ['a port past 65535', () => ['--port', '70000'], /^mandel48: --port needs a whole number from 0 to 65535$/],
    ['a port in use', () => ['--port', String(busy.address().port)], /^mandel48: cannot listen on 127\.0\.0\.1:\d+: the port is in use$/],
    ['an unknown isolation', () => ['--isolation', 'bogus'], /^mandel48: --isolation is one of headers, worker, none, not bogus$/],
    ['a root that does not exist', () => ['--root', join(root, 'missing')], /^mandel48: cannot serve .*missing: no such folder$/],
    ['a root that is a file', () => ['--root', join(root, 'index.html')], /^mandel48: cannot serve .*index\.html: not a folder$/],
    ['an unknown option', () => ['--verbose', 'yes'], /^mandel48: unknown option --verbose/],
    ['an option without its value', () => ['--root'], /^mandel48: --root needs a value$/],
  ];
  for (const [what, argv, message] of cases) {
    test(what, () => {
      const run = spawnSync(process.execPath, [serveScript, '--root', root, ...argv()], { encoding: 'utf8', timeout: 20000 });
      assert.equal(run.status, 2, run.stderr);
      assert.equal(run.stdout, '');
      assert.match(run.stderr.trimEnd(), message);
      assert.equal(run.stderr.trimEnd().split('\n').length, 1, run.stderr);
    });
  }
});
