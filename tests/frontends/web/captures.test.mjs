// Pictures and movies from the page: every picture pixel one size on the screen, saved pictures with
// the monitor's shape, the page's movie the headless runner's, and links with a version.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  browserAndServers, canvasPixels, differentPixels, headless, inPage, nativePicture, pressEach, readPng, settle,
  statusText,
} from './support.mjs';

const checker = join(dirname(headless), 'check_pixels');

const web = browserAndServers({ threads: 'headers', single: 'none' });
const { servers } = web;
let work;
before(() => {
  work = mkdtempSync(join(tmpdir(), 'mandel48-captures-'));
});
after(() => {
  rmSync(work, { recursive: true, force: true });
});

const withPage = (url, body, options) => inPage(web.browser, url, body, options);

// What the headless runner writes for a key script: its files in a folder of their own.
function headlessRun(script, ...options) {
  const folder = mkdtempSync(join(work, 'headless-'));
  try {
    execFileSync(headless, ['--keys', script, ...options.map((option) => option.replace('DIR', folder))], { stdio: 'pipe' });
  } catch (error) {
    if (error.status !== 3) throw error;  // 3: the script is used up, as every test script ends
  }
  return folder;
}

async function downloaded(page, click) {
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), click()]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}

describe('sharp pixels', () => {
  for (const viewport of [{ width: 1024, height: 820 }, { width: 1301, height: 917 }]) {
    test(`in a ${viewport.width}x${viewport.height} page every picture pixel is one size and its own colour`, async () => {
      const picture = join(headlessRun('100{Enter}', '--shots', 'DIR'), '0001.png');
      await withPage(servers.threads.url, async (page) => {
        await pressEach(page, ['1', '0', '0', 'Enter']);
        const shot = join(work, `screen-${viewport.width}.png`);
        writeFileSync(shot, await page.locator('#screen').screenshot());
        const size = readPng(readFileSync(shot));
        assert.ok(size.width >= 640 && size.height >= 400, `the screen is ${size.width}x${size.height}`);
        try {
          execFileSync(checker, ['sharp', shot, picture, 'fill'], { stdio: 'pipe' });
        } catch (error) {
          assert.fail(`${size.width}x${size.height}: ${error.stdout}`);
        }
      }, { viewport });
    });
  }
});

test('Save picture: 320x200 indexed with the 4:3 shape, or 1600x1200 in 5x6 blocks, the runner\'s files', async () => {
  const shots = headlessRun('300{Enter}+', '--shots', 'DIR', '--shots-scale', '5x6');
  await withPage(servers.threads.url, async (page) => {
    await pressEach(page, ['3', '0', '0', 'Enter', '+']);
    const native = nativePicture('300{Enter}+');
    const small = await downloaded(page, () => page.getByRole('button', { name: 'Save picture' }).click());
    assert.equal(small.name, 'mandel48-300-zoom1.png');
    assert.ok(small.bytes.equals(readFileSync(join(shots, '0002.png'))), 'the runner\'s file byte for byte');
    const picture = readPng(small.bytes);
    assert.deepEqual([picture.width, picture.height, picture.colour], [320, 200, 3]);
    assert.deepEqual(picture.phys, { across: 6, down: 5, unit: 0 });
    assert.equal(differentPixels(picture.rgba, native.rgba), 0);

    await page.getByLabel('Size of the saved picture').selectOption('5x6');
    const large = await downloaded(page, () => page.getByRole('button', { name: 'Save picture' }).click());
    assert.equal(large.name, 'mandel48-300-zoom1-5x6.png');
    assert.ok(large.bytes.equals(readFileSync(join(shots, '0002-5x6.png'))), 'the runner\'s copy byte for byte');
    const blown = readPng(large.bytes);
    assert.deepEqual([blown.width, blown.height, blown.colour], [1600, 1200, 3]);
    assert.deepEqual(blown.phys, { across: 1, down: 1, unit: 0 });
    let different = 0;
    for (let y = 0; y < 1200; ++y) {
      for (let x = 0; x < 1600; ++x) {
        const at = (y * 1600 + x) * 4;
        const from = (Math.floor(y / 6) * 320 + Math.floor(x / 5)) * 4;
        for (let channel = 0; channel < 4; ++channel) if (blown.rgba[at + channel] !== native.rgba[from + channel]) ++different;
      }
    }
    assert.equal(different, 0);
  }, { acceptDownloads: true });
});

// The zooms come from the program's view: the - of {Ctrl-Break} in the keys it took is no zoom out.
test('a saved picture is named after the program\'s view, whatever the keys\' names hold', async () => {
  const keys = '30{Enter}++{Ctrl-Break}';
  await withPage(`${servers.threads.url}#v=1&keys=${encodeURIComponent(keys)}`, async (page) => {
    await page.waitForFunction(() => self.mandel48Test.ended(), null, { timeout: 60000 });
    const saved = await downloaded(page, () => page.getByRole('button', { name: 'Save picture' }).click());
    assert.equal(saved.name, 'mandel48-30-zoom2.png');
  }, { acceptDownloads: true });
});

// At the fast pace a frame a pass; at a period pace (a million iterations a second: the picture takes
// about 1.2 s of the page's wall clock) a frame every 100 ms of the machine's clock.
for (const [variant, pace] of [['threads', 'fast'], ['single', 'fast'], ['threads', '1000000']]) {
  test(`Save movie (${variant}, pace ${pace}): the next picture's drawing, the headless runner's movie byte for byte`, async () => {
    const expected = readFileSync(join(headlessRun('200{Enter}', '--pace', pace, '--movie', 'DIR/movie.gif'), 'movie.gif'));
    const query = pace === 'fast' ? '' : `?pace=${pace}`;
    await withPage(`${servers[variant].url}${query}`, async (page) => {
      await settle(page);
      await page.getByRole('button', { name: 'Save movie' }).click();
      assert.match(await statusText(page), /Recording/);
      const movie = await downloaded(page, () => pressEach(page, ['2', '0', '0', 'Enter']));
      assert.equal(movie.name, 'mandel48.gif');
      // The same GIF encoder on the same frames: equal bytes are equal frames.
      assert.equal(Buffer.compare(movie.bytes, expected), 0, `${movie.bytes.length} bytes, the runner's ${expected.length}`);
      assert.equal(await page.getByRole('button', { name: 'Save movie' }).getAttribute('aria-pressed'), 'false');
    }, { acceptDownloads: true });
  });
}

describe('links with a version', () => {
  test('a #v=1 link replays its keys', async () => {
    await withPage(`${servers.threads.url}#v=1&keys=${encodeURIComponent('100{Enter}+')}`, async (page) => {
      await settle(page);
      assert.equal(differentPixels((await canvasPixels(page)).rgba, nativePicture('100{Enter}+').rgba), 0);
    });
  });

  test('a link of a newer version is refused with one line and nothing typed', async () => {
    await withPage(`${servers.threads.url}#v=99&keys=${encodeURIComponent('100{Enter}')}`, async (page) => {
      await page.waitForFunction(() => self.mandel48Test.waitsForKey());
      const status = await statusText(page);
      assert.match(status, /version 99/);
      assert.ok(!status.includes('\n'));
      assert.equal((await canvasPixels(page)).width, 640, 'still at the prompt');
    });
  });
});
