// Serves the page from build/web on 127.0.0.1, with the two headers that make it cross-origin
// isolated (so that the browser allows the threaded build).
//   node frontends/web/serve.mjs [--root DIR] [--port N] [--isolation headers|worker|none]
// --isolation worker serves as a static host that sends no such headers (the page's service worker
// adds them); none also withholds the service worker, as a host where the page runs on one thread.
// --port 0 takes a free port; the address goes to standard output either way.
//
// It serves as a good static host would: validators on every file (ETag, Last-Modified), build files
// whose names carry their content's hash cached for a year, everything else revalidated on each use,
// and the .br or .gz the build made beside a file when the browser asks for it. It serves regular
// files inside its folder only: every symlink resolved and checked, anything but a file refused.
import { createHash } from 'node:crypto';
import { open, realpath, stat } from 'node:fs/promises';
import { constants, realpathSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

const ISOLATIONS = ['headers', 'worker', 'none'];
const SERVICE_WORKER = '/service-worker.js';
const ALLOWED = 'GET, HEAD';
// The build names its files name.HASH.ext, the hash being ten hex digits of the content's.
const CONTENT_HASHED = /\.[0-9a-f]{10}\.[a-z]+$/;
// Best first: brotli where the browser takes it, else gzip.
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

function acceptedEncodings(header = '') {
  const accepted = new Set();
  for (const part of header.split(',')) {
    const [name, ...parameters] = part.trim().split(';');
    const refused = parameters.some((parameter) => /^\s*q=0(\.0*)?\s*$/.test(parameter));
    if (name && !refused) accepted.add(name.trim().toLowerCase());
  }
  return accepted;
}

// Where a path leads once every symlink is resolved, when that is inside the folder; else null.
async function inside(folder, path) {
  try {
    const real = await realpath(path);
    return real.startsWith(folder + sep) ? real : null;
  } catch {
    return null;
  }
}

// A regular file inside the folder, read whole, with its status; null for anything else. It is opened
// without blocking and checked once open, so that a FIFO or a device is refused rather than waited on.
async function readServed(folder, path) {
  const real = await inside(folder, path);
  if (real === null) return null;
  let handle;
  try {
    handle = await open(real, constants.O_RDONLY | (constants.O_NONBLOCK ?? 0));
  } catch {
    return null;
  }
  try {
    const info = await handle.stat();
    return info.isFile() ? { body: await handle.readFile(), info } : null;
  } finally {
    await handle.close();
  }
}

// The file, or the smallest encoding of it the build made and the browser accepts; null when there is
// no such file to serve.
async function chooseBody(folder, file, acceptEncoding) {
  const accepted = acceptedEncodings(acceptEncoding);
  for (const [encoding, suffix] of ENCODINGS) {
    if (!accepted.has(encoding)) continue;
    const served = await readServed(folder, file + suffix);
    if (served) return { ...served, encoding };
  }
  const served = await readServed(folder, file);
  return served && { ...served, encoding: null };
}

async function isFolder(folder, path) {
  const real = await inside(folder, path);
  return real !== null && (await stat(real)).isDirectory();
}

function isFresh(request, etag, modified) {
  const match = request.headers['if-none-match'];
  if (match !== undefined) return match.split(',').some((tag) => tag.trim() === etag || tag.trim() === '*');
  const since = Date.parse(request.headers['if-modified-since'] ?? '');
  return Number.isFinite(since) && Math.floor(modified.getTime() / 1000) * 1000 <= since;
}

// Headers set one by one rather than in writeHead, so that whoever watches the server can read them.
function send(response, status, headers, body) {
  for (const [name, value] of Object.entries(headers)) response.setHeader(name, value);
  response.writeHead(status).end(body);
}

function sendError(response, headers, status, text) {
  const body = `${text}\n`;
  send(response, status, { ...headers, 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': body.length }, body);
}

// A server of the folder root; refuses a root that is not a folder and an unknown isolation, and
// rejects when it cannot listen.
export function startServer({ root, port = 8048, isolation = 'headers' }) {
  if (!ISOLATIONS.includes(isolation)) throw new Error(`--isolation is one of ${ISOLATIONS.join(', ')}, not ${isolation}`);
  if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error('--port needs a whole number from 0 to 65535');
  const named = resolve(root);
  let info;
  try {
    info = statSync(named);
  } catch (error) {
    throw new Error(`cannot serve ${named}: ${error.code === 'ENOENT' ? 'no such folder' : error.message}`);
  }
  if (!info.isDirectory()) throw new Error(`cannot serve ${named}: not a folder`);
  const folder = realpathSync(named);

  const server = createServer(async (request, response) => {
    const headers = {};
    if (isolation === 'headers') {
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      sendError(response, { ...headers, Allow: ALLOWED }, 405, 'method not allowed');
      return;
    }
    let path;
    let url;
    try {
      url = new URL(request.url, 'http://localhost');
      path = decodeURIComponent(url.pathname);
    } catch {
      sendError(response, headers, 400, 'bad request');
      return;
    }
    const file = normalize(join(folder, path.endsWith('/') ? `${path}index.html` : path));
    if (path.includes('\0') || !file.startsWith(folder + sep)) {
      sendError(response, headers, 403, 'forbidden');
      return;
    }
    if (isolation === 'none' && path === SERVICE_WORKER) {
      sendError(response, headers, 404, 'not found');
      return;
    }
    if (!path.endsWith('/') && (await isFolder(folder, file))) {
      const location = `${url.pathname}/${url.search}`;
      send(response, 301, { ...headers, Location: location, 'Content-Length': 0 });
      return;
    }
    const chosen = await chooseBody(folder, file, request.headers['accept-encoding']);
    if (!chosen) {
      sendError(response, headers, 404, 'not found');
      return;
    }
    const { body, encoding, info: fileInfo } = chosen;
    const etag = `"${createHash('sha256').update(body).digest('base64url').slice(0, 22)}"`;
    Object.assign(headers, {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      'Cache-Control': CONTENT_HASHED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: etag,
      'Last-Modified': fileInfo.mtime.toUTCString(),
      Vary: 'Accept-Encoding',
    });
    if (encoding) headers['Content-Encoding'] = encoding;
    if (isFresh(request, etag, fileInfo.mtime)) {
      send(response, 304, headers);
      return;
    }
    headers['Content-Length'] = body.length;
    send(response, 200, headers, request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((done, fail) => {
    server.once('error', (error) =>
      fail(new Error(`cannot listen on 127.0.0.1:${port}: ${error.code === 'EADDRINUSE' ? 'the port is in use' : error.message}`)));
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

const OPTIONS = ['--root', '--port', '--isolation'];

function parseArguments(argv, here) {
  const settings = { root: join(here, '../../build/web'), port: 8048, isolation: 'headers' };
  for (let at = 0; at < argv.length; at += 2) {
    const [name, value] = [argv[at], argv[at + 1]];
    if (!OPTIONS.includes(name)) throw new Error(`unknown option ${name} (options: ${OPTIONS.join(', ')})`);
    if (value === undefined) throw new Error(`${name} needs a value`);
    if (name === '--port') {
      if (!/^\d{1,5}$/.test(value)) throw new Error('--port needs a whole number from 0 to 65535');
      settings.port = Number(value);
    } else {
      settings[name.slice(2)] = value;
    }
  }
  return settings;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const here = fileURLToPath(new URL('.', import.meta.url));
  try {
    const server = await startServer(parseArguments(process.argv.slice(2), here));
    console.log(`mandel48: serving http://127.0.0.1:${server.address().port}/`);
  } catch (error) {
    console.error(`mandel48: ${error.message}`);
    process.exit(2);
  }
}
