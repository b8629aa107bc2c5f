// Links that replay what was seen: a burst of keys records only those the PC took, and a long link is
// typed as fast as the program takes its keys.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  canvasPixels, differentPixels, launchBrowser, nativePicture, openPage, pressEach, servePage, settle, statusText,
} from './support.mjs';

let browser;
const servers = {};
before(async () => {
  browser = await launchBrowser();
  servers.threads = await servePage({ isolation: 'headers' });
  servers.single = await servePage({ isolation: 'none' });
});
after(async () => {
  await browser?.close();
  for (const server of Object.values(servers)) server.close();
});

// Every key of the burst at once, as a key held down or a cat on the keyboard would.
const BURST = Array.from({ length: 40 }, (_, at) => [['Equal', '+'], ['Digit6', '6'], ['Digit8', '8'], ['Minus', '-']][at % 4]);

for (const variant of ['threads', 'single']) {
  describe(`links (${variant})`, () => {
    test('a burst of 40 keys gives a link that replays to the same picture', async () => {
      let link;
      let picture;
      const page = await openPage(browser, servers[variant].url, { permissions: ['clipboard-read', 'clipboard-write'] });
      try {
        await pressEach(page, ['2', '0', '0', 'Enter']);
        await page.evaluate((keys) => {
          for (const [code, key] of keys) self.mandel48Test.press(code, key);
        }, BURST);
        await settle(page);
        picture = (await canvasPixels(page)).rgba;
        await page.getByRole('button', { name: 'Link to this view' }).click();
        await page.waitForFunction(() => self.mandel48Test.lastLink() !== null);
        link = await page.evaluate(() => self.mandel48Test.lastLink());
      } finally {
        await page.context().close();
      }
      assert.match(link, /#v=1&keys=/);
      const keys = decodeURIComponent(link.split('&keys=')[1]);
      assert.ok(keys.length < '200{Enter}'.length + BURST.length, `only the keys the PC took: ${keys}`);
      assert.equal(differentPixels(picture, nativePicture(keys).rgba), 0);
      const replay = await openPage(browser, link);
      try {
        await settle(replay);
        assert.equal(differentPixels((await canvasPixels(replay)).rgba, picture), 0);
      } finally {
        await replay.context().close();
      }
    });

    test('a 75-key link replays about as fast as its keys are typed, counting on the status line', async () => {
      const keys = `100{Enter}${'6+8-4+2-'.repeat(8)}6+8-4+2`;
      const presses = ['1', '0', '0', 'Enter', ...keys.slice('100{Enter}'.length)];
      assert.equal(presses.length, 75);
      // Typed: each key the moment the program waits for it, timed in the page. Each way the faster of
      // two runs, so that a busy machine does not decide.
      const typeOnce = async () => {
        const typer = await openPage(browser, servers[variant].url);
        try {
          await settle(typer);
          return await typer.evaluate(async (list) => {
            const codes = { Enter: 'Enter', '+': 'Equal', '-': 'Minus' };
            const test = self.mandel48Test;
            const start = performance.now();
            for (const key of list) {
              test.press(codes[key] ?? `Digit${key}`, key);
              while (!test.waitsForKey()) await new Promise((done) => setTimeout(done, 0));
            }
            return performance.now() - start;
          }, presses);
        } finally {
          await typer.context().close();
        }
      };
      const replayOnce = async (page) => page.evaluate(async () => {
        const test = self.mandel48Test;
        const start = performance.now();
        let status = '';
        while (!test.waitsForKey()) {
          status ||= document.getElementById('status').textContent;
          await new Promise((done) => setTimeout(done, 0));
        }
        return { milliseconds: performance.now() - start, status };
      });
      const typed = Math.min(await typeOnce(), await typeOnce());
      const link = `${servers[variant].url}#keys=${encodeURIComponent(keys)}`;
      const first = await openPage(browser, link);
      const firstSeen = await replayOnce(first);
      await first.context().close();
      const page = await openPage(browser, link);
      try {
        const seen = await replayOnce(page);
        seen.milliseconds = Math.min(seen.milliseconds, firstSeen.milliseconds);
        seen.status ||= firstSeen.status;
        assert.match(seen.status, /^Replaying the link: key \d+ of 75$/);
        assert.ok(seen.milliseconds <= typed * 1.5, `replayed in ${seen.milliseconds} ms, typed in ${typed} ms`);
        await settle(page);
        assert.equal(await statusText(page), '');
        assert.equal(differentPixels((await canvasPixels(page)).rgba, nativePicture(keys).rgba), 0);
      } finally {
        await page.context().close();
      }
    });
  });
}
