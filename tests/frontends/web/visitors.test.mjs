// What first-time visitors trip on, each mended: Save movie stopped by its second press, the strip on
// every phone width, the focus back on the screen after a selector, a build's version that changes
// with index.html, the picture's progress and end in a live region, a load that fails, keys typed from
// the first moment, the pan keys named as the PC's, pressed looks and one focus ring, the link in a
// field, and a saved picture named by the limit's value.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { test } from 'node:test';

import { browserAndServers, headless, inPage, pressEach, screenText, settle, statusText, typedWhileHeld } from './support.mjs';

const web = browserAndServers({ threads: 'headers', single: 'none' });
const { servers } = web;
const withPage = (url, body, options) => inPage(web.browser, url, body, options);

const focused = (page) => page.evaluate(() => document.activeElement?.id ?? '');
const firstLine = async (page) => (await screenText(page)).split('\n')[0];

async function downloaded(page, click) {
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 60000 }), click()]);
  return download.suggestedFilename();
}

const boxes = (page, selector) => page.locator(selector).evaluateAll((elements) =>
  elements.filter((element) => element.checkVisibility()).map((element) => {
    const box = element.getBoundingClientRect();
    return { x: box.x, y: box.y, width: box.width, height: box.height, right: box.right, bottom: box.bottom,
      text: element.textContent.trim() || element.id, overflows: element.scrollWidth > element.clientWidth };
  }));

test('Save movie stops and downloads on its second press; twice at the prompt it says no picture was drawn; '
  + 'a selector hands the keys back to the screen', async () => {
  await withPage(servers.threads.url, async (page) => {
    await settle(page);
    const movie = page.getByRole('button', { name: 'Save movie' });
    await movie.click();
    assert.equal(await movie.getAttribute('aria-pressed'), 'true');
    await movie.click();
    assert.equal(await movie.getAttribute('aria-pressed'), 'false');
    assert.equal(await statusText(page), 'No picture was drawn while the movie recorded.');

    // Chosen with the mouse, the pace and the size leave the keys to the PC: "2" types, not selects.
    await page.locator('#pace').click();
    await page.selectOption('#pace', '286');
    assert.equal(await focused(page), 'screen');
    await page.locator('#save-size').click();
    await page.selectOption('#save-size', '5x6');
    assert.equal(await focused(page), 'screen');
    await page.keyboard.type('20');
    await page.waitForFunction(() => self.mandel48Test.screenText().startsWith('Broj iteracija: 20'));
    assert.equal(await page.locator('#pace').inputValue(), '286');

    // At the 286's pace the picture takes minutes: the second press stops the movie mid-picture.
    await movie.click();
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => /pass 1 of/.test(document.getElementById('screen-state').textContent));
    assert.equal(await downloaded(page, () => movie.click()), 'mandel48.gif');
    assert.equal(await movie.getAttribute('aria-pressed'), 'false');
    assert.equal(await statusText(page), 'Movie saved as mandel48.gif.');
  }, { acceptDownloads: true });
});

test('on every phone width from 320 px the keys fit, none over another, each at least 44 px; the prompt '
  + 'is legible; held sideways the controls and the ending are in view', async () => {
  const phone = { viewport: { width: 320, height: 700 }, isMobile: true, hasTouch: true };
  await withPage(servers.threads.url, async (page) => {
    await settle(page);
    for (const width of [320, 343, 344, 360, 375, 390, 412, 430]) {
      await page.setViewportSize({ width, height: 900 });
      const keys = await boxes(page, '#strip button');
      assert.equal(keys.length, 22, `${width}: the strip shows`);
      for (const key of await boxes(page, 'button, select')) {
        assert.ok(key.x >= 0 && key.right <= width, `${width}: ${key.text} at ${key.x} to ${key.right}`);
        assert.ok(key.width >= 44 && key.height >= 44, `${width}: ${key.text} is ${key.width}x${key.height}`);
        assert.ok(!key.overflows, `${width}: ${key.text} overflows its key`);
      }
      for (const [at, key] of keys.entries()) {
        for (const other of keys.slice(at + 1)) {
          const apart = key.right <= other.x || other.right <= key.x || key.bottom <= other.y || other.bottom <= key.y;
          assert.ok(apart, `${width}: ${key.text} over ${other.text}`);
        }
      }
      // The 80 columns are a few pixels a letter on a phone: the prompt's line is written out large.
      const caption = page.locator('#caption');
      assert.equal(await caption.textContent(), 'Broj iteracija:');
      assert.ok(parseFloat(await caption.evaluate((element) => getComputedStyle(element).fontSize)) >= 16);
    }

    await page.setViewportSize({ width: 844, height: 390 });
    await pressEach(page, ['3', '0', 'Enter', 'Escape']);
    const [screen] = await boxes(page, '#screen');
    assert.ok(screen.width >= 480, `the screen is ${screen.width} px wide`);
    for (const control of await boxes(page, 'button:not(#hint-close), select, #status')) {
      assert.ok(control.bottom <= 390 && control.x >= screen.right, `${control.text} in view: ${JSON.stringify(control)}`);
      assert.ok(!control.overflows, `${control.text} overflows its box`);
    }
    assert.match(await statusText(page), /exit code 0/);
    assert.ok(await page.getByRole('button', { name: 'Run again' }).isVisible());
    // The first visit's hint after them, where the panel scrolls to it.
    assert.ok(await page.locator('#side').evaluate((side) => side.scrollHeight > side.clientHeight
      && getComputedStyle(side).overflowY === 'auto'));
  }, phone);
});

test('the build\'s version changes with index.html, and with the service worker', () => {
  const sources = new URL('../../../frontends/web/', import.meta.url).pathname;
  const icons = join(dirname(headless), '..', 'dist', 'pictures', 'hicolor');
  const work = mkdtempSync(join(tmpdir(), 'mandel48-pack-'));
  try {
    const from = join(work, 'from');
    cpSync(sources, from, { recursive: true, filter: (file) => !/\.(cpp|h|txt)$/.test(file) });
    writeFileSync(join(from, 'NOTICES.txt'), 'the licences, which the build writes\n');
    const versionOf = (name) => {
      execFileSync('node', [join(sources, 'pack.mjs'), from, join(work, name), icons], { stdio: 'pipe' });
      return /"version":"(\w+)"/.exec(readFileSync(join(work, name, 'service-worker.js'), 'utf8'))[1];
    };
    const first = versionOf('first');
    assert.equal(versionOf('again'), first, 'the same files, the same version');
    writeFileSync(join(from, 'index.html'), readFileSync(join(from, 'index.html'), 'utf8').replace('<title>', '<title> '));
    const changedPage = versionOf('page');
    assert.notEqual(changedPage, first);
    writeFileSync(join(from, 'service-worker.js'), `${readFileSync(join(from, 'service-worker.js'), 'utf8')}\n`);
    assert.notEqual(versionOf('worker'), changedPage);
    assert.ok(readdirSync(join(work, 'worker')).includes('index.html'));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

// What a screen reader hears on the way (the live regions' changes, the status line's, the screen's
// description) is in the test's diagnostics.
for (const variant of ['threads', 'single']) {
  test(`the picture's end is said in a live region, its passes not at the fast pace; the description is true `
    + `after run-time error 205 (${variant})`, async (t) => {
    await withPage(servers[variant].url, async (page) => {
      await settle(page);
      await page.evaluate(() => {
        self.news = [];
        new MutationObserver(() => self.news.push(document.getElementById('picture-news').textContent))
          .observe(document.getElementById('picture-news'), { childList: true, characterData: true, subtree: true });
        self.heard = [];
        for (const id of ['screen-text', 'picture-news', 'status', 'screen-state']) {
          const element = document.getElementById(id);
          new MutationObserver(() => self.heard.push(`${id}: ${element.textContent}`))
            .observe(element, { childList: true, characterData: true, subtree: true });
        }
      });
      await pressEach(page, ['5', '0', 'Enter', '+']);
      assert.deepEqual(await page.evaluate(() => self.news),
        ['Picture finished: limit 50, zoom 0.', 'Picture finished: limit 50, zoom 1.']);
      assert.equal(await page.locator('#picture-news').getAttribute('aria-live'), 'polite');
      for (let out = 0; out < 127 && !(await page.evaluate(() => self.mandel48Test.ended())); ++out) {
        await pressEach(page, ['-']);
      }
      assert.match(await statusText(page), /exit code 205/);
      await page.waitForFunction(() => /Runtime error 205/.test(document.getElementById('screen-text').textContent));
      assert.equal(await page.locator('#screen-state').textContent(), 'picture: limit 50, the program has ended');
      await page.getByRole('button', { name: 'Run again' }).click();
      await settle(page);
      const heard = await page.evaluate(() => self.heard);
      t.diagnostic(`heard: ${heard.filter((line, at) => line !== heard[at - 1] && !/zoom -\d/.test(line)).join(' | ')}`);
      assert.equal(heard.at(-1), 'screen-state: text screen');
    });
  });
}

test('the page\'s parts have roles and names, the PC\'s prompt its language, and the page a heading', async () => {
  await withPage(servers.threads.url, async (page) => {
    await settle(page);
    await page.getByRole('button', { name: 'Keys' }).click();
    assert.equal(await page.getByRole('heading', { level: 1 }).count(), 1);
    for (const name of ['Keys for the prompt', 'Keys for the picture', 'The key that ends the program']) {
      assert.equal(await page.getByRole('group', { name }).count(), 1, name);
    }
    assert.equal(await page.getByRole('button', { name: 'Backspace' }).textContent(), '⌫');
    await page.waitForFunction(() => document.querySelector('#screen-text [lang]') !== null);
    assert.deepEqual(await page.locator('#screen-text [lang]').evaluateAll(
      (lines) => lines.map((line) => [line.lang, line.textContent])), [['hr', 'Broj iteracija:']]);
  });
});

test('when the program cannot load, the fitted screen says so with Try again, which loads it', async () => {
  const context = await web.browser.newContext({ viewport: { width: 1024, height: 820 } });
  try {
    const page = await context.newPage();
    const program = /mandel48-threads\.\w+\.js$/;
    await page.route(program, (route) => route.abort());
    await page.goto(servers.threads.url);
    const failure = page.locator('#failure');
    await failure.waitFor();
    assert.match(await failure.textContent(), /could not be loaded/);
    const [monitor] = await boxes(page, '#monitor');
    const [screen] = await boxes(page, '#screen');
    const [shown] = await boxes(page, '#failure-text');
    assert.ok(screen.width >= monitor.width - 9 || screen.height >= monitor.height - 9, JSON.stringify([monitor, screen]));
    assert.ok(Math.abs(screen.x + screen.width / 2 - (monitor.x + monitor.width / 2)) <= 1, 'centred');
    assert.ok(shown.x >= screen.x && shown.right <= screen.right && shown.bottom <= screen.bottom, 'in the screen');
    assert.equal(await page.getByRole('button', { name: 'Save picture' }).isDisabled(), true);
    assert.equal(await focused(page), 'try-again');
    await page.unroute(program);
    await page.getByRole('button', { name: 'Try again' }).click();
    await page.waitForFunction(() => self.mandel48Test !== undefined);
    await settle(page);
    assert.equal(await firstLine(page), 'Broj iteracija:');
  } finally {
    await context.close();
  }
});

test('keys typed before the page\'s script runs are typed once the program waits', async () => {
  const first = await typedWhileHeld(web.browser, servers.threads.url, /\/page\.\w+\.js$/, '120', { waitUntil: 'commit' });
  assert.equal(first, 'Broj iteracija: 120');
});

test('the pan keys are the PC\'s digits and the hint names them; pressed looks and one focus ring; the link '
  + 'in a field without the clipboard; a saved picture named by the limit\'s value', async () => {
  await withPage(servers.threads.url, async (page) => {
    await settle(page);
    const hint = await page.locator('#hint kbd').allTextContents();
    for (const key of ['8', '2', '4', '6', '+', '-', 'Home', 'Esc']) assert.ok(hint.includes(key), `${key} in ${hint}`);

    const keysButton = page.getByRole('button', { name: 'Keys' });
    const look = (locator) => locator.evaluate((element) => getComputedStyle(element).backgroundColor);
    const unpressed = await look(keysButton);
    await keysButton.click();
    assert.notEqual(await look(keysButton), unpressed, 'Keys looks pressed');
    assert.deepEqual(await page.locator('#strip .picture button').evaluateAll(
      (keys) => keys.slice(2, 6).map((key) => key.textContent[0])), ['8', '2', '4', '6']);
    const movie = page.getByRole('button', { name: 'Save movie' });
    await movie.click();
    assert.notEqual(await look(movie), unpressed, 'Save movie looks pressed');
    await movie.click();

    // One ring, reached by Tab, on every control and inside the screen's edge.
    const rings = new Set();
    for (let press = 0; press < 40; ++press) {
      await page.keyboard.press('Tab');
      const ring = await page.evaluate(() => {
        const style = getComputedStyle(document.activeElement);
        return document.activeElement === document.body ? null : [document.activeElement.id,
          `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor}`, parseFloat(style.outlineOffset)];
      });
      if (!ring) continue;  // out of the page, and back in
      rings.add(ring[1]);
      if (ring[0] === 'screen') {
        // Around the whole screen: inside the monitor, which clips what passes its edges.
        const reach = parseFloat(ring[1].split(' ')[1]) + ring[2];
        const [[monitor], [screen]] = [await boxes(page, '#monitor'), await boxes(page, '#screen')];
        assert.ok(screen.x - reach >= monitor.x && screen.y - reach >= monitor.y && screen.right + reach <= monitor.right
          && screen.bottom + reach <= monitor.bottom, JSON.stringify([monitor, screen, reach]));
        break;
      }
    }
    assert.deepEqual([...rings], ['solid 3px rgb(102, 170, 255)']);

    // Without the clipboard, the link in a field selected to copy, the status line and the screen left alone.
    await page.evaluate(() => Object.defineProperty(navigator, 'clipboard', { value: undefined }));
    const [screen] = await boxes(page, '#screen');
    const status = await statusText(page);
    await page.getByRole('button', { name: 'Link to this view' }).click();
    const field = page.getByRole('textbox', { name: /Link to this view/ });
    await field.waitFor();
    const link = await page.evaluate(() => self.mandel48Test.lastLink());
    assert.equal(await field.inputValue(), link);
    assert.deepEqual(await field.evaluate((element) => [element.selectionStart, element.selectionEnd]), [0, link.length]);
    assert.equal(await statusText(page), status);
    assert.deepEqual(await boxes(page, '#screen'), [screen]);
    await page.getByRole('button', { name: 'Close' }).click();
    assert.equal(await focused(page), 'screen');

    await pressEach(page, ['$', 'F', 'F', 'Enter']);
    assert.equal(await page.locator('#screen-state').textContent(), 'picture: limit 255, finished');
    assert.equal(await downloaded(page, () => page.getByRole('button', { name: 'Save picture' }).click()),
      'mandel48-255-zoom0.png');
  }, { acceptDownloads: true });
});
