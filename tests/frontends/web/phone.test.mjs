// The page on phones and in full screen: held sideways the picture takes the height with the keys
// beside it, targets a finger can hit, even rows of keys with Esc apart, no key left lit after a tap,
// a transient word for a copied link, and full screen as the picture alone, left first by Esc.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { browserAndServers, inPage, screenText, settle } from './support.mjs';

const web = browserAndServers({ threads: 'headers' });

const phone = (width, height) => ({ viewport: { width, height }, isMobile: true, hasTouch: true,
  permissions: ['clipboard-read', 'clipboard-write'] });

const withPage = (options, body) => inPage(web.browser, web.servers.threads.url, async (page) => {
  await settle(page);
  await body(page);
}, options);

const boxes = (page, selector) => page.locator(selector).evaluateAll((elements) =>
  elements.filter((element) => element.checkVisibility()).map((element) => {
    const box = element.getBoundingClientRect();
    return { x: box.x, y: box.y, width: box.width, height: box.height, text: element.textContent };
  }));

test('held sideways (844x390) the picture is at least 480 px wide, the keys beside it', async () => {
  await withPage(phone(844, 390), async (page) => {
    const [screen] = await boxes(page, '#screen');
    assert.ok(screen.width >= 480, `the screen is ${screen.width} px wide`);
    assert.ok(screen.height <= 390);
    for (const key of await boxes(page, '#strip button')) {
      assert.ok(key.x >= screen.x + screen.width, `${key.text} beside the picture`);
      assert.ok(key.height >= 44, `${key.text}: ${key.height} px tall`);
    }
  });
});

test('upright (390x844): 44 px targets, the prompt\'s keys in two even rows, Esc apart from Home', async () => {
  await withPage(phone(390, 844), async (page) => {
    for (const button of await boxes(page, 'button')) {
      assert.ok(button.height >= 44 && button.width >= 44, `${button.text}: ${button.width}x${button.height}`);
    }
    const prompt = await boxes(page, '#strip .prompt button');
    const rows = new Map();
    for (const key of prompt) rows.set(Math.round(key.y), (rows.get(Math.round(key.y)) ?? 0) + 1);
    assert.deepEqual([...rows.values()], [7, 7]);
    const [home] = await boxes(page, '#strip button[data-key="Home"]');
    const [escape] = await boxes(page, '#strip button[data-key="Escape"]');
    const gap = Math.max(escape.x - (home.x + home.width), home.x - (escape.x + escape.width), escape.y - (home.y + home.height));
    assert.ok(gap >= 16, `Esc is ${gap} px from Home`);

    // A tapped key does not stay lit.
    const key = page.locator('#strip button[data-key="5"]');
    const before = await key.evaluate((element) => getComputedStyle(element).backgroundColor);
    await key.tap();
    assert.equal(await key.evaluate((element) => getComputedStyle(element).backgroundColor), before);
  });
});

test('a copied link is said in a toast that goes, leaving the status line and the picture alone', async () => {
  await withPage(phone(390, 844), async (page) => {
    const [screen] = await boxes(page, '#screen');
    await page.getByRole('button', { name: 'Link to this view' }).tap();
    await page.waitForFunction(() => !document.getElementById('toast').hidden);
    assert.equal(await page.locator('#toast').textContent(), 'Link copied');
    assert.deepEqual(await boxes(page, '#screen'), [screen]);
    await page.waitForFunction(() => document.getElementById('toast').hidden, null, { timeout: 10000 });
    assert.equal(await page.locator('#status').textContent(), '');
  });
});

test('full screen shows the picture alone until a tap, and Esc leaves it before the program sees it', async () => {
  await withPage({ viewport: { width: 1024, height: 768 } }, async (page) => {
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    assert.equal(await page.locator('#side').isVisible(), false);
    await page.locator('#monitor').click({ position: { x: 5, y: 5 } });
    assert.equal(await page.locator('#side').isVisible(), true);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await settle(page);
    assert.equal(await page.evaluate(() => self.mandel48Test.ended()), false);
    assert.equal((await screenText(page)).split('\n')[0], 'Broj iteracija:');
  });
});
