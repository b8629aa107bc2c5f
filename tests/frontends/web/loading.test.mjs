// Loading the page as a visitor's browser does: what a first visit costs the host, a second visit and
// a visit without the network served from what the first one kept, a hard reload on a host without
// the isolation headers, many counting threads, and a program that stops for good.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  browserAndServers, canvasPixels, differentPixels, nativePicture, openPage, pressEach, screenText, servePage,
  settle, statusText,
} from './support.mjs';

const web = browserAndServers({});

// Until the page's service worker has kept the build and controls the page.
const offlineReady = (page) => page.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated',
  null, { timeout: 30000, polling: 50 });

const firstLine = async (page) => (await screenText(page)).split('\n')[0];

describe('visits', () => {
  let server;
  before(async () => {
    server = await servePage({ isolation: 'headers' });
  });
  after(() => server?.close());

  test('a first visit to the threaded build costs at most 8 requests and 400 KB; the program comes once', async (t) => {
    const context = await web.browser.newContext();
    try {
      const page = await context.newPage();
      await page.goto(server.url);
      await page.waitForFunction(() => self.mandel48Test !== undefined);
      await settle(page);
      await offlineReady(page);
      const first = [...server.requests];
      const bytes = first.reduce((sum, request) => sum + request.bytes, 0);
      const paths = first.map((request) => request.path);
      t.diagnostic(`first visit: ${first.length} requests, ${bytes} bytes: ${paths.join(' ')}`);
      assert.equal(await page.evaluate(() => self.mandel48Test.variant), 'threads');
      assert.ok(first.length <= 8, `${first.length} requests: ${paths.join(' ')}`);
      assert.ok(bytes <= 400 * 1024, `${bytes} bytes`);
      for (const file of [/^\/mandel48-threads\.\w+\.js$/, /^\/mandel48-threads\.\w+\.worker\.js$/, /\.wasm$/]) {
        assert.equal(paths.filter((path) => file.test(path)).length, 1, `${file} once: ${paths.join(' ')}`);
      }

      // A second visit: nothing of the build comes from the host again.
      server.requests.length = 0;
      await page.reload();
      await page.waitForFunction(() => self.mandel48Test !== undefined);
      await pressEach(page, ['1', '0', '0', 'Enter']);
      const again = server.requests.map((request) => request.path);
      assert.deepEqual(again.filter((path) => path !== '/service-worker.js'), [], `asked again: ${again}`);
      assert.equal(differentPixels((await canvasPixels(page)).rgba, nativePicture('100{Enter}').rgba), 0);
    } finally {
      await context.close();
    }
  });
});

test('the page is installable: a web app manifest with the icons, and a service worker', async () => {
  const server = await servePage({ isolation: 'headers' });
  try {
    const page = await openPage(web.browser, server.url);
    const href = await page.locator('link[rel="manifest"]').getAttribute('href');
    const manifest = await (await fetch(new URL(href, server.url))).json();
    assert.equal(manifest.name, 'mandel48');
    assert.equal(manifest.display, 'standalone');
    assert.ok(manifest.icons.some((icon) => icon.sizes === '256x256' && icon.type === 'image/png'), JSON.stringify(manifest));
    for (const icon of manifest.icons) assert.equal((await fetch(new URL(icon.src, server.url))).status, 200, icon.src);
    await offlineReady(page);
    await page.context().close();
  } finally {
    server.close();
  }
});

test('after one visit the page opens and draws with the network gone', async () => {
  const server = await servePage({ isolation: 'headers' });
  const context = await web.browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(`${server.url}?threads=3`);
    await page.waitForFunction(() => self.mandel48Test !== undefined);
    await settle(page);
    await offlineReady(page);
    server.close();
    await context.setOffline(true);
    const offline = await context.newPage();
    await offline.goto(`${server.url}?threads=3`);
    await offline.waitForFunction(() => self.mandel48Test !== undefined);
    assert.equal(await offline.evaluate(() => self.mandel48Test.variant), 'threads');
    await pressEach(offline, ['3', '0', '0', 'Enter', '+']);
    assert.equal(differentPixels((await canvasPixels(offline)).rgba, nativePicture('300{Enter}+').rgba), 0);
  } finally {
    await context.close();
    server.close();
  }
});

test('a hard reload on a host without the isolation headers still gets the threaded build', async () => {
  const server = await servePage({ isolation: 'worker' });
  try {
    const page = await openPage(web.browser, server.url);
    await settle(page);
    assert.equal(await page.evaluate(() => self.mandel48Test.variant), 'threads');
    const devtools = await page.context().newCDPSession(page);
    await devtools.send('Page.reload', { ignoreCache: true });
    await page.waitForFunction(() => self.mandel48Test?.variant !== undefined && self.crossOriginIsolated,
      null, { timeout: 30000 });
    await settle(page);
    assert.equal(await page.evaluate(() => self.mandel48Test.variant), 'threads');
    assert.match(await page.locator('#build').textContent(), /^threaded build/);
    await page.context().close();
  } finally {
    server.close();
  }
});

describe('threads and endings', () => {
  let server;
  let plain;
  before(async () => {
    server = await servePage({ isolation: 'headers' });
    plain = await servePage({ isolation: 'none' });
  });
  after(() => {
    server?.close();
    plain?.close();
  });

  test('64 counting threads draw the picture', async () => {
    const page = await openPage(web.browser, `${server.url}?threads=64`);
    try {
      await pressEach(page, ['2', '0', '0', 'Enter', '+']);
      assert.equal(await page.locator('#build').textContent(), 'threaded build, 64 threads');
      assert.equal(differentPixels((await canvasPixels(page)).rgba, nativePicture('200{Enter}+').rgba), 0);
    } finally {
      await page.context().close();
    }
  });

  test('Run again waits for the ended program without blocking the page\'s thread', async () => {
    const page = await openPage(web.browser, server.url);
    const warnings = [];
    page.on('console', (message) => warnings.push(message.text()));
    try {
      for (let run = 0; run < 2; ++run) {
        await pressEach(page, ['2', '0', 'Enter', 'Escape']);
        await page.getByRole('button', { name: 'Run again' }).click();
        await page.waitForFunction(() => !self.mandel48Test.ended());
        await settle(page);
        assert.equal(await firstLine(page), 'Broj iteracija:');
      }
      assert.deepEqual(warnings.filter((text) => /Blocking on the main thread/.test(text)), []);
    } finally {
      await page.context().close();
    }
  });

  for (const [host, variant] of [['server', 'threads'], ['plain', 'single']]) {
    test(`a program that stops for good ends where the user sees it, and Run again starts afresh (${variant})`,
      async () => {
        const page = await openPage(web.browser, (host === 'server' ? server : plain).url);
        try {
          await pressEach(page, ['1', '0', '0', 'Enter']);
          await page.evaluate(() => {
            try {
              self.mandel48Test.abort('induced by the test');
            } catch {
              // the module throws as it stops
            }
          });
          await page.waitForFunction(() => self.mandel48Test.ended());
          assert.match(await statusText(page), /^The program stopped: induced by the test\.$/);
          await page.getByRole('button', { name: 'Run again' }).click();
          await page.waitForFunction(() => self.mandel48Test?.waitsForKey?.() === true, null, { timeout: 30000 });
          assert.equal(await page.evaluate(() => self.mandel48Test.variant), variant);
          assert.equal(await firstLine(page), 'Broj iteracija:');
        } finally {
          await page.context().close();
        }
      });
  }
});
