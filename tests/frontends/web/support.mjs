// What the browser tests and the page's benchmark share: the page served as `make serve` serves it
// (with or without the isolation headers), Debian's Chromium through playwright-core, the page's test
// hook, and the native headless runner's pictures to compare with.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

import { startServer } from '../../../frontends/web/serve.mjs';

const repo = new URL('../../..', import.meta.url).pathname;
export const webRoot = process.env.MANDEL48_WEB_DIR ?? join(repo, 'build/web');
export const headless = process.env.MANDEL48_HEADLESS ?? join(repo, 'build/bin/mandel48-headless');

// The browser on PATH, or the one MANDEL48_CHROMIUM names: nothing is downloaded.
function chromiumPath() {
  if (process.env.MANDEL48_CHROMIUM) return process.env.MANDEL48_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
}

// The flags keep Chromium from reaching for the network.
export function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-quic'],
  });
}

// A server of the page's own on a free port. isolation: 'headers' (the page loads the threaded build),
// 'worker' (no headers: the page's service worker adds them, then threads) or 'none' (one thread).
// requests: what it answered, each { path, status, bytes } (bytes as sent, compressed or not).
export async function servePage({ isolation }) {
  const server = await startServer({ root: webRoot, port: 0, isolation });
  const requests = [];
  server.on('request', (request, response) => {
    response.on('finish', () => requests.push({
      path: new URL(request.url, 'http://localhost').pathname,
      status: response.statusCode,
      bytes: Number(response.getHeader('content-length') ?? 0),
    }));
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    // As a network that is gone: nothing answers.
    close: () => {
      server.close();
      server.closeAllConnections();
    },
  };
}

// A browser and a server for each isolation named, opened before the suite's (or the describe block's)
// tests and closed after them: `const web = browserAndServers({ threads: 'headers', single: 'none' })`,
// then `web.browser` and `web.servers.threads.url` in the tests.
export function browserAndServers(isolations) {
  const web = { browser: null, servers: {} };
  before(async () => {
    web.browser = await launchBrowser();
    for (const [name, isolation] of Object.entries(isolations)) web.servers[name] = await servePage({ isolation });
  });
  after(async () => {
    await web.browser?.close();
    for (const server of Object.values(web.servers)) server.close();
  });
  return web;
}

export async function openPage(browser, url, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 820 }, ...options });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => self.mandel48Test !== undefined);
  return page;
}

// A fresh page at the address for the body, closed after it whatever happens.
export async function inPage(browser, url, body, options = {}) {
  const page = await openPage(browser, url, options);
  try {
    await body(page);
  } finally {
    await page.context().close();
  }
}

// Until the program waits for a key (every key of the page's link typed) or has ended, and one more
// animation frame, so that the canvas shows what display memory holds.
export async function settle(page, timeout = 120000) {
  await page.waitForFunction(() => self.mandel48Test.waitsForKey() || self.mandel48Test.ended(), null,
    { timeout, polling: 10 });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// Types text into the screen while the requests matching `held` wait, then lets them go: the screen's
// first line once the program has taken the keys (a fresh context, closed after).
export async function typedWhileHeld(browser, url, held, text, gotoOptions = {}) {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    let release;
    const holding = new Promise((done) => {
      release = done;
    });
    await page.route(held, async (route) => {
      await holding;
      await route.continue();
    });
    await page.goto(url, gotoOptions);
    await page.waitForFunction(() => document.activeElement?.id === 'screen');
    await page.keyboard.type(text);
    release();
    await page.waitForFunction(() => self.mandel48Test !== undefined);
    await settle(page);
    return (await page.evaluate(() => self.mandel48Test.screenText())).split('\n')[0];
  } finally {
    await context.close();
  }
}

// Key presses in Playwright's names ('1', 'Enter', '+', 'Home', 'Escape'), each once the program waits
// for a key, as a person types: each picture finishes before the next key.
export async function pressEach(page, presses) {
  for (const press of presses) {
    await settle(page);
    await page.keyboard.press(press);
  }
  await settle(page);
}

// The key script that types the same presses, in the headless runner's syntax.
export function scriptOf(presses) {
  const names = { Enter: '{Enter}', Escape: '{Esc}', Home: '{Home}', Backspace: '{Backspace}' };
  return presses.map((press) => names[press] ?? press).join('');
}

// The screen the canvas shows, at display memory's own resolution (before it is scaled to the
// canvas): RGBA bytes.
export function canvasPixels(page) {
  return page.evaluate(() => self.mandel48Test.screenPixels());
}

export const statusText = (page) => page.locator('#status').textContent();
export const screenText = (page) => page.evaluate(() => self.mandel48Test.screenText());

// A PNG of 8-bit indexed, RGB or RGBA pixels, as RGBA, with its colour type and its pHYs chunk.
export function readPng(bytes) {
  let offset = 8;
  let palette = null;
  let header = null;
  let phys = null;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9] };
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'pHYs') {
      phys = { across: body.readUInt32BE(0), down: body.readUInt32BE(4), unit: body[8] };
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const { width, height, depth, colour } = header;
  const channels = { 3: 1, 2: 3, 6: 4 }[colour];
  if (depth !== 8 || !channels) throw new Error(`a PNG of depth ${depth}, colour type ${colour}`);
  const stride = width * channels;
  const raw = inflateSync(Buffer.concat(data));
  const samples = new Uint8Array(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const at = y * stride + x;
      const left = x >= channels ? samples[at - channels] : 0;
      const up = y > 0 ? samples[at - stride] : 0;
      const upLeft = x >= channels && y > 0 ? samples[at - stride - channels] : 0;
      const p = left + up - upLeft;
      const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
      const paeth = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      samples[at] = (row[x] + [0, left, up, (left + up) >> 1, paeth][filter]) & 0xff;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let pixel = 0; pixel < width * height; ++pixel) {
    const at = pixel * channels;
    const rgb = colour === 3 ? palette.subarray(samples[at] * 3, samples[at] * 3 + 3) : samples.subarray(at, at + 3);
    rgba.set([...rgb, colour === 6 ? samples[at + 3] : 255], pixel * 4);
  }
  return { width, height, rgba, colour, phys };
}

// The native program's last picture for a key script, through its palette: RGBA, 320 by 200.
export function nativePicture(script) {
  const shots = mkdtempSync(join(tmpdir(), 'mandel48-web-'));
  try {
    try {
      execFileSync(headless, ['--keys', script, '--shots', shots], { stdio: 'pipe' });
    } catch (error) {
      if (error.status !== 3) throw error;  // 3: the script is used up, as every test script ends
    }
    return readPng(readFileSync(join(shots, readdirSync(shots).sort().at(-1))));
  } finally {
    rmSync(shots, { recursive: true, force: true });
  }
}

// The native program's whole graphics window (65,536 bytes) after a key script, with the runner's
// other options (a --pace).
export function nativeWindow(script, options = []) {
  const folder = mkdtempSync(join(tmpdir(), 'mandel48-web-'));
  try {
    try {
      execFileSync(headless, ['--keys', script, '--window-dump', join(folder, 'window'), ...options], { stdio: 'pipe' });
    } catch (error) {
      if (error.status !== 3) throw error;  // 3: the script is used up, as every test script ends
    }
    return readFileSync(join(folder, 'window'));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

export function differentPixels(a, b) {
  let different = 0;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3]) ++different;
  }
  return different;
}
