// The page at a period machine's pace, in both builds: a picture half-way is coarser than the finished
// one and the finished one is the native program's, byte for byte; the selector and ?pace= set the
// pace, and a link to the view carries it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { describe, test } from 'node:test';

import {
  browserAndServers, canvasPixels, differentPixels, headless, inPage, nativePicture, pressEach, settle,
} from './support.mjs';

// What the native program says it takes, from its refusal of a wrong value: a list of the program's
// table, as the page's selector should have it.
function refusalList(option, pattern) {
  const said = spawnSync(headless, [...option, 'no-such-value'], { encoding: 'utf8' }).stderr;
  const match = said.match(pattern);
  assert.ok(match, said);
  return match[1];
}

// Limit 2 at 200,000 iterations a second (the 386 model's proportions): the first view takes 1.5 s,
// most of it in the last pass.
const RATE = '200000';

for (const build of [{ variant: 'threads', isolation: 'headers' }, { variant: 'single', isolation: 'none' }]) {
  describe(`the ${build.variant} build at a pace`, () => {
    const web = browserAndServers({ page: build.isolation });

    test('?pace= draws the passes on the wall clock, and the finished picture is exact', { timeout: 120000 },
      () => inPage(web.browser, `${web.servers.page.url}?pace=${RATE}`, async (page) => {
        assert.equal(await page.evaluate(() => self.mandel48Test.variant), build.variant);
        assert.equal(await page.locator('#pace').inputValue(), RATE);
        await pressEach(page, ['2']);
        await page.keyboard.press('Enter');
        await page.waitForTimeout(300);
        const early = await canvasPixels(page);
        const native = nativePicture('2\n');
        const earlyOff = differentPixels(early.rgba, native.rgba);
        assert.ok(earlyOff > 0, 'the picture was finished at once');
        await settle(page);
        const finished = await canvasPixels(page);
        assert.equal(differentPixels(finished.rgba, native.rgba), 0);
      }));

    test('the selectors list the paces and the picture sizes the program names, in its order', () =>
      inPage(web.browser, web.servers.page.url, async (page) => {
        const paces = refusalList(['--pace'], /--pace is (.*) or a number of iterations per second/).split(', ');
        const scales = [...refusalList(['--shots', 'x', '--shots-scale'], /--shots-scale is (.*)\n/).matchAll(/"([^"]+)"/g)]
          .map((match) => match[1]);
        const values = (selector) => page.locator(`${selector} option`).evaluateAll(
          (options) => options.map((option) => option.value));
        assert.deepEqual(await values('#pace'), paces);
        assert.deepEqual(await values('#save-size'), scales);
      }));

    test('the selector sets the pace, and the link carries it', { timeout: 120000 },
      () => inPage(web.browser, web.servers.page.url, async (page) => {
      await page.selectOption('#pace', '486');
      assert.match(await page.evaluate(() => location.search), /pace=486/);
      await page.locator('#link').click();
      assert.match(await page.evaluate(() => self.mandel48Test.lastLink()), /\?pace=486/);
      await page.selectOption('#pace', 'fast');
      assert.doesNotMatch(await page.evaluate(() => location.search), /pace=/);
    }));
  });
}
