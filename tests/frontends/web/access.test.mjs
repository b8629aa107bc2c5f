// The page for keyboard-only and screen-reader visitors, and for first-time ones: the PC's screen is
// one focusable element that takes the keys, the browser keeps its own, pasted text is typed, the
// text screen and the picture's state reach assistive technology, an audit finds nothing at levels A
// and AA, and a dismissible hint says what to do.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';

import { browserAndServers, inPage, pressEach, screenText, settle, statusText, typedWhileHeld } from './support.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const web = browserAndServers({ threads: 'headers', single: 'none' });
const { servers } = web;

const withPage = (url, body, options) => inPage(web.browser, url, body, options);

const focused = (page) => page.evaluate(() => document.activeElement?.id ?? '');
const liveText = (page) => page.locator('#screen-text').textContent();

// The levels' rules, and the best practices of landmarks, a heading and ARIA allowed on its element.
async function auditViolations(page) {
  await page.addScriptTag({ path: axePath });
  const found = await page.evaluate(async () => [
    await self.axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] } }),
    await self.axe.run(document, { runOnly: { type: 'rule', values: ['region', 'page-has-heading-one', 'aria-prohibited-attr'] } }),
  ]);
  return found.flatMap((result) => result.violations)
    .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target).join(' ')}`);
}

for (const variant of ['threads', 'single']) {
  describe(`keyboard and assistive technology (${variant})`, () => {
    test('Tab reaches every button and Shift+Tab comes back into the screen, which shows a ring', async () => {
      await withPage(servers[variant].url, async (page) => {
        await settle(page);
        assert.equal(await focused(page), 'screen');
        await page.getByRole('button', { name: 'Keys' }).click();
        const buttons = await page.evaluate(() => [...document.querySelectorAll('button, select')]
          .filter((button) => button.checkVisibility()).length);
        const reached = [];
        // Every button, the size list beside Save picture, and out of the page.
        const outOfPage = () => page.evaluate(() => document.activeElement === document.body);
        for (let press = 0; press <= buttons + 1 && !(await outOfPage()); ++press) {
          await page.keyboard.press('Tab');
          reached.push(await page.evaluate(() => document.activeElement.textContent || document.activeElement.id));
        }
        for (const name of ['Save picture', 'Link to this view', 'Keys', 'Full screen', '1', 'Enter', 'Esc']) {
          assert.ok(reached.includes(name), `${name} among ${reached.join(', ')}`);
        }
        for (let press = 0; press <= buttons + 2 && (await focused(page)) !== 'screen'; ++press) {
          await page.keyboard.press('Shift+Tab');
        }
        assert.equal(await focused(page), 'screen');
        assert.equal(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle), 'solid');
        await pressEach(page, ['5', '0', 'Enter']);
        assert.match(await page.locator('#screen-state').textContent(), /^picture: limit 50, finished$/);
      });
    });

    test('the browser keeps F5, Ctrl+L and the rest of its keys; the PC gets the digits', async () => {
      await withPage(servers[variant].url, async (page) => {
        await settle(page);
        await page.evaluate(() => {
          self.keysSeen = [];
          // After the page's own handler: what it left to the browser, then kept from reloading.
          addEventListener('keydown', (event) => {
            self.keysSeen.push([event.key, event.ctrlKey, event.defaultPrevented]);
            event.preventDefault();
          });
        });
        for (const key of ['F5', 'Control+l', 'Control+r', 'Control+f', 'Control+Minus', 'Alt+d', 'Control+p', '7']) {
          await page.keyboard.press(key);
        }
        const seen = await page.evaluate(() => self.keysSeen);
        assert.deepEqual(seen.filter(([key]) => !['Control', 'Alt'].includes(key)).map(([key, , prevented]) => [key, prevented]),
          [['F5', false], ['l', false], ['r', false], ['f', false], ['-', false], ['d', false], ['p', false], ['7', true]]);
        await settle(page);
        assert.equal((await screenText(page)).split('\n')[0], 'Broj iteracija: 7');
      });
    });

    test('pasting types a limit, and the live region holds the prompt and what is typed', async () => {
      await withPage(servers[variant].url, async (page) => {
        await settle(page);
        await page.waitForFunction(() => document.getElementById('screen-text').textContent.startsWith('Broj iteracija:'));
        await page.evaluate(() => navigator.clipboard.writeText('250'));
        await page.keyboard.press('Control+v');
        await page.waitForFunction(() => document.getElementById('screen-text').textContent === 'Broj iteracija: 250');
        await page.evaluate(() => navigator.clipboard.writeText('\n'));
        await page.keyboard.press('Control+v');
        await settle(page);
        assert.equal(await page.locator('#screen-state').textContent(), 'picture: limit 250, finished');
      }, { permissions: ['clipboard-read', 'clipboard-write'] });
    });

    test('the live region holds a run-time error\'s report', async () => {
      await withPage(servers[variant].url, async (page) => {
        await pressEach(page, ['x', 'Enter']);
        assert.match(await statusText(page), /exit code 106\b/);
        await page.waitForFunction(() => /Runtime error 106/.test(document.getElementById('screen-text').textContent));
        assert.match(await liveText(page), /^Runtime error 106 at 0004:0001\.$/m);
      });
    });

    test('the live region holds run-time error 205, which the program leaves over the picture', async () => {
      await withPage(`${servers[variant].url}#keys=${encodeURIComponent(`30{Enter}${'-'.repeat(130)}`)}`, async (page) => {
        await page.waitForFunction(() => self.mandel48Test.ended(), null, { timeout: 60000 });
        assert.match(await statusText(page), /exit code 205\b/);
        await page.waitForFunction(() => /Runtime error 205/.test(document.getElementById('screen-text').textContent));
      });
    });
  });
}

describe('audit and hint', () => {
  test('axe-core finds no violation of levels A and AA, nor of landmarks, heading or ARIA, at the prompt, with the keys, and on a picture', async () => {
    await withPage(servers.threads.url, async (page) => {
      await settle(page);
      assert.deepEqual(await auditViolations(page), []);
      await page.getByRole('button', { name: 'Keys' }).click();
      await pressEach(page, ['9', '0', 'Enter']);
      assert.deepEqual(await auditViolations(page), []);
    });
  });

  test('a first visit shows a hint outside the PC\'s screen; once dismissed it stays away', async () => {
    const context = await web.browser.newContext();
    try {
      const page = await context.newPage();
      await page.goto(servers.threads.url);
      await page.waitForFunction(() => self.mandel48Test !== undefined);
      await settle(page);
      const hint = page.locator('#hint');
      assert.equal(await hint.isVisible(), true);
      assert.match(await hint.textContent(), /iteration limit.*300/s);
      assert.equal((await screenText(page)).split('\n')[0], 'Broj iteracija:');
      await page.getByRole('button', { name: 'Dismiss the hint' }).click();
      assert.equal(await hint.isVisible(), false);
      assert.equal(await focused(page), 'screen');
      await page.reload();
      await page.waitForFunction(() => self.mandel48Test !== undefined);
      assert.equal(await hint.isVisible(), false);
    } finally {
      await context.close();
    }
  });

  test('keys typed while the page loads are typed once the program waits', async () => {
    const first = await typedWhileHeld(web.browser, servers.threads.url, /mandel48-threads\.\w+\.js$/, '120');
    assert.equal(first, 'Broj iteracija: 120');
  });

  test('?threads=9999 is cut to the most this build counts with, and said so', async () => {
    await withPage(`${servers.threads.url}?threads=9999`, async (page) => {
      await settle(page);
      assert.match(await statusText(page), /^\?threads=9999 is more than the 256 threads this page counts with; counting with 256\./);
    });
  });

  for (const asked of ['1.5', '1e3', 'abc', '0']) {
    test(`?threads=${asked} is refused on the status line`, async () => {
      await withPage(`${servers.threads.url}?threads=${asked}`, async (page) => {
        await settle(page);
        assert.match(await statusText(page), new RegExp(`^\\?threads=${asked.replace('.', '\\.')} is not a whole number`));
      });
    });
  }
});
