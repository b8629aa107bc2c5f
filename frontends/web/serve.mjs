// Serves the page from build/web on 127.0.0.1, with the two headers that make it cross-origin
// isolated (so that the browser allows the threaded build).
//   node frontends/web/serve.mjs [--root DIR] [--port N] [--isolation headers|worker|none]
// --isolation worker serves as a static host that sends no such headers (the page's service worker
// adds them); none also withholds the service worker, as a host where the page runs on one thread.
// --port 0 takes a free port; the address goes to standard output either way.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

const ISOLATIONS = ['headers', 'worker', 'none'];
const SERVICE_WORKER = '/isolate.js';

export function startServer({ root, port = 8048, isolation = 'headers' }) {
  if (!ISOLATIONS.includes(isolation)) throw new Error(`isolation is one of ${ISOLATIONS.join(', ')}`);
  const folder = resolve(root);
  const server = createServer(async (request, response) => {
    const headers = { 'Cache-Control': 'no-cache' };
    if (isolation === 'headers') {
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400, headers).end();
      return;
    }
    const file = normalize(join(folder, path.endsWith('/') ? `${path}index.html` : path));
    if (isolation === 'none' && path === SERVICE_WORKER) {
      response.writeHead(404, headers).end('not found\n');
      return;
    }
    if (!file.startsWith(folder + sep)) {
      response.writeHead(403, headers).end();
      return;
    }
    try {
      const body = await readFile(file);
      headers['Content-Type'] = TYPES[extname(file)] ?? 'application/octet-stream';
      response.writeHead(200, headers).end(body);
    } catch {
      response.writeHead(404, headers).end('not found\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const argv = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = argv.indexOf(name);
    return at >= 0 ? argv[at + 1] : fallback;
  };
  const here = fileURLToPath(new URL('.', import.meta.url));
  const server = await startServer({
    root: option('--root', join(here, '../../build/web')),
    port: Number(option('--port', 8048)),
    isolation: option('--isolation', 'headers'),
  });
  console.log(`mandel48: serving http://127.0.0.1:${server.address().port}/`);
}
