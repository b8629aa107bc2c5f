// Writes the page's screenshots for the documentation: docs/web-prompt.png (the page at the prompt)
// and docs/web-picture.png (a finished picture). Run: node tests/web/screenshots.mjs
import { join } from 'node:path';

import { launchBrowser, openPage, pressEach, servePage, settle } from './support.mjs';

const docs = new URL('../../docs/', import.meta.url).pathname;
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
} finally {
  await browser.close();
  server.close();
}
