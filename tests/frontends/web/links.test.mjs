// Links that replay what was seen: a burst of keys records only those the PC took, and a long link is
// typed as fast as the program takes its keys, not a key a frame.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  browserAndServers, canvasPixels, differentPixels, nativePicture, nativeWindow, openPage, pressEach, settle,
} from './support.mjs';

const web = browserAndServers({ threads: 'headers', single: 'none' });
const { servers } = web;

// Every key of the burst at once, as a key held down or a cat on the keyboard would.
const BURST = Array.from({ length: 40 }, (_, at) => [['Equal', '+'], ['Digit6', '6'], ['Digit8', '8'], ['Minus', '-']][at % 4]);

for (const variant of ['threads', 'single']) {
  describe(`links (${variant})`, () => {
    test('a burst of 40 keys gives a link that replays to the same picture', async () => {
      let link;
      let picture;
      const page = await openPage(web.browser, servers[variant].url, { permissions: ['clipboard-read', 'clipboard-write'] });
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
      assert.match(link, /#v=2&pace=fast&keys=/);
      const keys = decodeURIComponent(link.split('&keys=')[1]);
      const typed = keys.replace(/\{after [0-9]+\}/g, '');
      assert.ok(typed.length < '200{Enter}'.length + BURST.length, `only the keys the PC took: ${keys}`);
      assert.equal(differentPixels(picture, nativePicture(keys).rgba), 0);
      const replay = await openPage(web.browser, link);
      try {
        await settle(replay);
        assert.equal(differentPixels((await canvasPixels(replay)).rgba, picture), 0);
      } finally {
        await replay.context().close();
      }
    });

    // A session at the 486's pace, three keys typed while pictures are drawn (the first view stopped
    // by a pan, that pan stopped by another, and that one by Escape), made a link: a fresh context
    // replays it in the machine's time, at once, to the sender's last picture, stopped as the sender's
    // was, and to the headless runner's window for the link's script.
    test('a link made at the 486\'s pace replays in the machine\'s time within 2 s', async () => {
      let link;
      let window;
      const page = await openPage(web.browser, `${servers[variant].url}?pace=486`,
        { permissions: ['clipboard-read', 'clipboard-write'] });
      try {
        await pressEach(page, ['9']);
        await page.keyboard.press('Enter');
        for (const key of ['6', '8', 'Escape']) {
          await page.waitForTimeout(400);
          await page.keyboard.press(key);
        }
        await page.waitForFunction(() => self.mandel48Test.ended());
        window = Buffer.from(await page.evaluate(() => self.mandel48Test.windowBytes()));
        await page.getByRole('button', { name: 'Link to this view' }).click();
        await page.waitForFunction(() => self.mandel48Test.lastLink() !== null);
        link = await page.evaluate(() => self.mandel48Test.lastLink());
      } finally {
        await page.context().close();
      }
      assert.match(link, /\?pace=486#v=2&pace=486&keys=/);
      const keys = decodeURIComponent(link.split('&keys=')[1]);
      assert.equal((keys.match(/\{at [0-9.]+\}/g) ?? []).length, 3, `three keys during pictures: ${keys}`);
      assert.ok(window.equals(nativeWindow(keys, ['--pace', '486'])), `the sender's window is the runner's: ${keys}`);
      const replay = await openPage(web.browser, link);
      try {
        const milliseconds = await replay.evaluate(async () => {
          const start = performance.now();
          while (!self.mandel48Test.ended()) await new Promise((done) => setTimeout(done, 0));
          return performance.now() - start;
        });
        assert.ok(milliseconds < 2000, `replayed in ${milliseconds} ms`);
        const replayed = Buffer.from(await replay.evaluate(() => self.mandel48Test.windowBytes()));
        assert.ok(replayed.equals(window), 'the replayed window is the sender\'s');
      } finally {
        await replay.context().close();
      }
    });

    // Each key after an {at T} comes, as in the runner at the fast pace, once the program waits for it.
    test('a link holding {at T} is typed, to the headless runner\'s picture', async () => {
      const keys = '300{Enter}{at 2500}+{at 0}6';
      const page = await openPage(web.browser, `${servers[variant].url}#v=1&keys=${encodeURIComponent(keys)}`);
      try {
        await settle(page);
        assert.equal(await page.locator('#status').textContent(), '');
        assert.equal(differentPixels((await canvasPixels(page)).rgba, nativePicture(keys).rgba), 0);
      } finally {
        await page.context().close();
      }
    });

    test('a 75-key link replays without waiting for a frame of the page, counting on the status line', async () => {
      const keys = `100{Enter}${'6+8-4+2-'.repeat(8)}6+8-4+2`;
      // Animation frames come only every FRAME_MS: a replay that typed a key a frame would take 75 of
      // them. Each key goes in the moment the program waits for it, so the link replays in a fraction.
      const FRAME_MS = 500;
      const context = await web.browser.newContext({ viewport: { width: 1024, height: 820 } });
      try {
        await context.addInitScript((frameMs) => {
          // The status line after every frame of the page (its function `frame`) that leaves keys of
          // the link to type.
          self.statusWhileReplaying = [];
          self.requestAnimationFrame = (callback) => setTimeout(() => {
            callback(performance.now());
            if (callback.name === 'frame' && self.mandel48Test?.linkKeysLeft() > 0) {
              self.statusWhileReplaying.push(document.getElementById('status').textContent);
            }
          }, frameMs);
        }, FRAME_MS);
        const page = await context.newPage();
        await page.goto(`${servers[variant].url}#keys=${encodeURIComponent(keys)}`);
        await page.waitForFunction(() => self.mandel48Test !== undefined);
        const { statuses, milliseconds } = await page.evaluate(async () => {
          const start = performance.now();
          while (!self.mandel48Test.waitsForKey()) await new Promise((done) => setTimeout(done, 0));
          return { statuses: self.statusWhileReplaying, milliseconds: performance.now() - start };
        });
        // Every frame that leaves keys to type shows the count (a replay done within one frame, as the
        // single-thread build's may be, shows none).
        for (const status of statuses) assert.match(status, /^Replaying the link: key \d+ of 75$/);
        assert.ok(milliseconds < (75 * FRAME_MS) / 2, `replayed in ${milliseconds} ms: a key a frame or slower`);
        const window = Buffer.from(await page.evaluate(() => self.mandel48Test.windowBytes()));
        assert.ok(window.equals(nativeWindow(keys)), 'the replayed window is the native program\'s');
      } finally {
        await context.close();
      }
    });
  });
}

// A long link replays in the machine's time without taking the page's thread for long: the single-
// thread build lets the browser in every 30 ms of the replay's work, as while it draws, so a timer the
// page sets is answered meanwhile (the threaded build's page never waits on the program).
for (const variant of ['threads', 'single']) describe(`a long link (${variant})`, () => {
  test('400 pans replay with the page answering within 250 ms throughout', async () => {
    const keys = `100{Enter}${'6'.repeat(400)}`;
    const page = await openPage(web.browser, `${servers[variant].url}#v=2&pace=fast&keys=${encodeURIComponent(keys)}`);
    try {
      const { longest, milliseconds } = await page.evaluate(async () => {
        while (self.mandel48Test === undefined) await new Promise((done) => setTimeout(done, 0));
        const start = performance.now();
        let longestWait = 0;
        while (!self.mandel48Test.waitsForKey()) {
          const asked = performance.now();
          await new Promise((done) => setTimeout(done, 0));
          longestWait = Math.max(longestWait, performance.now() - asked);
        }
        return { longest: longestWait, milliseconds: performance.now() - start };
      });
      console.log(`${variant}: 400 pans replayed in ${milliseconds.toFixed(0)} ms, a timer answered within ${longest.toFixed(1)} ms`);
      assert.ok(longest < 250, `a timer waited ${longest} ms`);
      const window = Buffer.from(await page.evaluate(() => self.mandel48Test.windowBytes()));
      assert.ok(window.equals(nativeWindow(keys)), 'the replayed window is the native program\'s');
    } finally {
      await page.context().close();
    }
  });
});

// Links refused with a line on the status line before anything reaches the program, which then runs as
// without a link. The script past the old crash (its copy on the program's stack) reaches its last
// character whole.
for (const variant of ['threads', 'single']) describe(`links refused (${variant})`, () => {
  const cases = [
    ['600,000 characters, the last wrong', `#v=1&keys=${'6'.repeat(600000)}%7BBogus%7D`,
      /^The keys in the address were not typed: character 600001: unknown key \{Bogus\}, or one a PC keyboard gives no code for\.$/],
    ['a script past the limit', `#v=1&keys=${'6'.repeat(1048577)}`,
      /^The keys in the address were not typed: the script is 1048577 bytes, more than the 1048576 a link may carry\.$/],
    ['a NUL, as the runner refuses it', '#v=1&keys=1%00%7BEnter%7D',
      /^The keys in the address were not typed: character 2: a control character: write it as a named key\.$/],
    ['a pace whose junk lies past what a pace name can hold', `?pace=${'0'.repeat(60)}100junk`,
      /^The pace "0+100junk" in the address is not /],
    ['a link of a newer version', '#v=3&pace=fast&keys=1',
      /^This link is of version 3, newer than this page, which reads links up to version 2; nothing typed\.$/],
    ['a version 2 link without a pace', '#v=2&keys=1%7BEnter%7D',
      /^The keys in the address were not typed: the link's pace is not /],
  ];
  for (const [what, address, message] of cases) {
    test(what, async () => {
      const page = await openPage(web.browser, `${servers[variant].url}${address}`);
      try {
        await page.waitForFunction(() => self.mandel48Test?.waitsForKey());
        assert.match(await page.locator('#status').textContent(), message);
        assert.equal(await page.evaluate(() => self.mandel48Test.linkKeysLeft()), 0);
        await pressEach(page, ['1', 'Enter']);
        await settle(page);
        assert.equal(differentPixels((await canvasPixels(page)).rgba, nativePicture('1{Enter}').rgba), 0);
      } finally {
        await page.context().close();
      }
    });
  }
});
