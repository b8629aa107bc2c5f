// Writes the page's screenshots for the documentation: docs/web-prompt.png (the page at the prompt, with
// the first visit's hint), docs/web-picture.png (a finished picture), docs/web-phone.png (a phone
// held sideways, the keys beside the picture) and docs/web-phone-upright.png (held upright, at the
// prompt, the keys under the screen). Run: node tests/frontends/web/screenshots.mjs
import { join } from 'node:path';

import { launchBrowser, openPage, pressEach, servePage, settle } from './support.mjs';

const docs = new URL('../../../docs/', import.meta.url).pathname;
const browser = await launchBrowser();
const server = await servePage({ isolation: 'headers' });
try {
  const page = await openPage(browser, server.url, { viewport: { width: 960, height: 780 } });
  await settle(page);
  await page.keyboard.type('1000');
  await settle(page);
  await page.screenshot({ path: join(docs, 'web-prompt.png') });
  await pressEach(page, ['Enter', '+', '4', '4']);
  await page.screenshot({ path: join(docs, 'web-picture.png') });
  await page.context().close();
  const phone = await openPage(browser, server.url, { viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true });
  await pressEach(phone, ['3', '0', '0', 'Enter', '+']);
  await phone.screenshot({ path: join(docs, 'web-phone.png') });
  await phone.context().close();
  const upright = await openPage(browser, server.url, { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  await settle(upright);
  await upright.keyboard.type('300');
  await settle(upright);
  await upright.screenshot({ path: join(docs, 'web-phone-upright.png') });
} finally {
  await browser.close();
  server.close();
}
