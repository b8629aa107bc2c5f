// The page around the program: both builds load and show the prompt, the endings, Run again, the bell
// for a full type-ahead buffer, the key strip, links to a view (typed from the address, copied from a
// session), the saved picture and the licences.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';

import {
  browserAndServers, canvasPixels, differentPixels, inPage, nativePicture, pressEach, readPng, screenText, settle,
  statusText,
} from './support.mjs';

const web = browserAndServers({ isolated: 'headers', plain: 'none', worker: 'worker' });
const { servers } = web;

const withPage = (url, body, options) => inPage(web.browser, url, body, options);

const firstLine = async (page) => (await screenText(page)).split('\n')[0];

describe('loading', () => {
  const threaded = /^threaded build, \d+ threads$/;
  for (const [server, variant, line, host, query = ''] of [['isolated', 'threads', threaded, 'with the isolation headers'],
    ['worker', 'threads', threaded, 'without them, through the page\'s service worker'],
    ['plain', 'single', /^single-thread build \(the page is not cross-origin isolated\)$/, 'where nothing isolates it'],
    ['plain', 'scalar', /^single-thread build without SIMD \(the page is not cross-origin isolated\)$/,
      'asked for the build without SIMD lanes', '?build=scalar']]) {
    test(`the ${variant} build shows the prompt, ${host}`, async () => {
      await withPage(servers[server].url + query, async (page) => {
        await settle(page);
        assert.equal(await page.evaluate(() => self.mandel48Test.variant), variant);
        assert.match(await page.locator('#build').textContent(), line);
        assert.equal(await firstLine(page), 'Broj iteracija:');
        const shown = await canvasPixels(page);
        assert.deepEqual([shown.width, shown.height], [640, 400]);
        assert.ok(shown.rgba.some((value, i) => i % 4 !== 3 && value !== 0), 'the prompt is drawn');
      });
    });
  }
});

// What the page is made of carries its licences: the page links to them, kept offline with the rest.
test('the page links to the licences of the program, its fonts and the libraries built into it', async () => {
  await withPage(servers.isolated.url, async (page) => {
    const link = page.getByRole('link', { name: 'Licences' });
    const notices = await page.evaluate(async (href) => (await fetch(href)).text(), await link.getAttribute('href'));
    for (const name of ['mandel48', 'the fonts', 'libpng', 'zlib', 'giflib']) {
      // Named by where it comes from, never by the builder's folders.
      assert.match(notices, new RegExp(`^==== ${name} \\(from (the project's|Debian's source package) [^\\n]+\\)$`, 'm'), name);
    }
  });
});

describe('endings', () => {
  for (const [server, variant] of [['isolated', 'threads'], ['plain', 'single']]) {
    test(`Esc ends with 0 on the text screen, and Run again starts afresh (${variant})`, async () => {
      await withPage(servers[server].url, async (page) => {
        await pressEach(page, ['1', '0', '0', 'Enter', 'Escape']);
        assert.match(await statusText(page), /exit code 0\b/);
        assert.equal((await canvasPixels(page)).width, 640);
        await page.getByRole('button', { name: 'Run again' }).click();
        await settle(page);
        assert.equal(await firstLine(page), 'Broj iteracija:');
        assert.equal(await page.getByRole('button', { name: 'Run again' }).isHidden(), true);
        await pressEach(page, ['1', '0', '0', 'Enter']);
        assert.equal(differentPixels((await canvasPixels(page)).rgba, nativePicture('100{Enter}').rgba), 0);
      });
    });

    test(`Ctrl+Pause while a picture is drawn ends with 255 (${variant})`, async () => {
      // Near the boundary at 32767, where a picture takes a second or more.
      const keys = `32767{Enter}${'6'.repeat(48)}${'8'.repeat(6)}+++++`;
      await withPage(`${servers[server].url}#keys=${encodeURIComponent(keys)}`, async (page) => {
        await settle(page);
        await page.keyboard.press('+');
        await page.waitForFunction(() => !self.mandel48Test.waitsForKey());
        await page.keyboard.press('Control+Pause');
        await settle(page);
        assert.match(await statusText(page), /exit code 255\b/);
      });
    });

    test(`text for the limit gives run-time error 106 (${variant})`, async () => {
      await withPage(servers[server].url, async (page) => {
        await pressEach(page, ['a', 'b', 'c', 'Enter']);
        assert.match(await statusText(page), /exit code 106\b/);
        assert.match(await screenText(page), /^Runtime error 106 at 0004:0001\.$/m);
      });
    });
  }
});

describe('the bell', () => {
  for (const [server, variant] of [['isolated', 'threads'], ['plain', 'single']]) {
    test(`a key the full type-ahead buffer drops beeps, and a key it takes does not (${variant})`, async () => {
      await withPage(servers[server].url, async (page) => {
        await pressEach(page, ['1']);
        assert.equal(await page.evaluate(() => self.mandel48Test.beeps()), 0);
        // Far more keys at once than the buffer's 15; a program thread that keeps up gets a few more.
        for (let burst = 0; burst < 3; burst += 1) {
          await page.evaluate(() => {
            for (let i = 0; i < 200; i += 1) self.mandel48Test.press('Digit2', '2');
          });
          if (await page.evaluate(() => self.mandel48Test.beeps()) > 0) break;
        }
        assert.ok(await page.evaluate(() => self.mandel48Test.beeps()) > 0, 'no beep for a dropped key');
      });
    });
  }
});

test('the key strip types digits, Enter and +', async () => {
  await withPage(servers.isolated.url, async (page) => {
    assert.equal(await page.locator('#strip').isHidden(), true);
    await page.getByRole('button', { name: 'Keys' }).click();
    for (const key of ['1', '0', '0', 'Enter', '+']) {
      await settle(page);
      await page.locator('#strip').getByRole('button', { name: key, exact: true }).first().click();
    }
    await settle(page);
    assert.equal(differentPixels((await canvasPixels(page)).rgba, nativePicture('100{Enter}+').rgba), 0);
  });
});

test('on a touch screen the key strip is there from the start', async () => {
  await withPage(servers.plain.url, async (page) => {
    assert.equal(await page.locator('#strip').isVisible(), true);
    for (const [keys, key] of [['prompt', '5'], ['prompt', '0'], ['prompt', 'Enter'], ['picture', '8']]) {
      await settle(page);
      await page.locator(`#strip .${keys}`).getByRole('button', { name: key, exact: true }).tap();
    }
    await settle(page);
    assert.equal(differentPixels((await canvasPixels(page)).rgba, nativePicture('50{Enter}8').rgba), 0);
  }, { hasTouch: true, isMobile: true, viewport: { width: 412, height: 800 } });
});

describe('links to a view', () => {
  const script = '1000{Enter}++66';

  test('a link with #keys= shows the picture the headless runner draws for its keys', async () => {
    await withPage(`${servers.plain.url}#keys=${encodeURIComponent(script)}`, async (page) => {
      await settle(page);
      assert.equal(differentPixels((await canvasPixels(page)).rgba, nativePicture(script).rgba), 0);
    });
  });

  test('the copied link of a session reproduces its picture', async () => {
    let link;
    let picture;
    await withPage(servers.isolated.url, async (page) => {
      await pressEach(page, ['5', '0', '0', 'Enter', '+', '4', '8', '+', 'Home', '-', '6']);
      picture = (await canvasPixels(page)).rgba;
      await page.getByRole('button', { name: 'Link to this view' }).click();
      await page.waitForFunction(() => self.mandel48Test.lastLink() !== null);
      link = await page.evaluate(() => navigator.clipboard.readText());
      assert.equal(await page.locator('#toast').textContent(), 'Link copied');
      assert.equal(await statusText(page), '');
    }, { permissions: ['clipboard-read', 'clipboard-write'] });
    assert.ok(link.startsWith(`${servers.isolated.url}#v=2&pace=fast&keys=`), link);
    await withPage(link, async (page) => {
      await settle(page);
      assert.equal(differentPixels((await canvasPixels(page)).rgba, picture), 0);
    });
    const keys = decodeURIComponent(link.split('&keys=')[1]);
    assert.equal(differentPixels(picture, nativePicture(keys).rgba), 0);
  });

  test('a malformed script gets one line and is not typed', async () => {
    await withPage(`${servers.plain.url}#keys=${encodeURIComponent('100{Foo}')}`, async (page) => {
      await settle(page);
      assert.match(await statusText(page), /^The keys in the address were not typed: character 4: unknown key/);
      assert.equal(await firstLine(page), 'Broj iteracija:');
    });
  });
});

test('Alt+Enter toggles full screen and types nothing', async () => {
  await withPage(servers.isolated.url, async (page) => {
    await settle(page);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    assert.equal(await firstLine(page), 'Broj iteracija:');
  });
});

test('Save picture downloads the picture in its exact colours', async () => {
  await withPage(servers.isolated.url, async (page) => {
    await pressEach(page, ['1', '0', '0', '0', 'Enter', '+']);
    const [download] = await Promise.all([page.waitForEvent('download'),
      page.getByRole('button', { name: 'Save picture' }).click()]);
    assert.equal(download.suggestedFilename(), 'mandel48-1000-zoom1.png');
    const saved = readPng(readFileSync(await download.path()));
    assert.deepEqual([saved.width, saved.height], [320, 200]);
    assert.equal(differentPixels(saved.rgba, nativePicture('1000{Enter}+').rgba), 0);
  }, { acceptDownloads: true });
});

test('the saved picture is named after its view; on the text screen there is none to save', async () => {
  await withPage(servers.isolated.url, async (page) => {
    await settle(page);
    await page.getByRole('button', { name: 'Save picture' }).click();
    assert.match(await statusText(page), /^There is no picture on the screen to save/);
    const keys = ['4', '0', '0', 'Enter', '+', '+', '6', '+', '-', 'Home', '+', '+', '8', '+'];
    await pressEach(page, keys);
    const [download] = await Promise.all([page.waitForEvent('download'),
      page.getByRole('button', { name: 'Save picture' }).click()]);
    assert.equal(download.suggestedFilename(), 'mandel48-400-zoom3.png');
  }, { acceptDownloads: true });
});
