// The page draws what the native program draws: keys typed through the browser, each picture let
// finish, and the canvas read back at its own resolution against the native runner's last picture,
// every one of the 64,000 pixels. In every build: the two on SIMD lanes and the one without.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  browserAndServers, canvasPixels, differentPixels, nativePicture, openPage, pressEach, scriptOf,
} from './support.mjs';

const digits = (limit) => [...String(limit)];
const sixes = (count) => Array(count).fill('6');

const cases = [
  { name: 'limit 100', presses: [...digits(100), 'Enter'] },
  { name: 'limit 1000, zoomed in twice', presses: [...digits(1000), 'Enter', '+', '+'] },
  { name: 'limit 32767', presses: [...digits(32767), 'Enter'] },
  { name: 'zoomed out', presses: [...digits(100), 'Enter', '-'] },
  { name: 'zoomed in, panned every way', presses: [...digits(1000), 'Enter', '+', '6', '6', '2', '4', '8', '8'] },
  { name: 'Home after zooms and pans', presses: [...digits(1000), 'Enter', '+', '+', '6', '2', 'Home'] },
];

// Pans first, where they are cheap, then six zooms: the seahorse valley at 32767.
const boundary = { name: 'boundary view six zooms deep, limit 32767',
  presses: [...digits(32767), 'Enter', ...sixes(48), ...Array(6).fill('8'), ...Array(6).fill('+')] };

for (const build of [{ variant: 'threads', isolation: 'headers', cases: [...cases, boundary] },
  { variant: 'single', isolation: 'none', cases }, { variant: 'scalar', isolation: 'none', query: '?build=scalar', cases: cases.slice(0, 2) }]) {
  describe(`the ${build.variant} build draws the native program's pictures`, () => {
    const web = browserAndServers({ page: build.isolation });

    for (const { name, presses } of build.cases) {
      test(name, { timeout: 300000 }, async () => {
        const page = await openPage(web.browser, web.servers.page.url + (build.query ?? ''));
        assert.equal(await page.evaluate(() => self.mandel48Test.variant), build.variant);
        await pressEach(page, presses);
        const shown = await canvasPixels(page);
        const native = nativePicture(scriptOf(presses));
        assert.deepEqual([shown.width, shown.height], [320, 200]);
        assert.equal(differentPixels(shown.rgba, native.rgba), 0);
        await page.context().close();
      });
    }
  });
}
