// The page's speed against the native program on the same machine: the default view at 32767 and the
// boundary view six zooms deep at 32767, each the time of its one picture (from the key that starts it
// to the program waiting again), the fastest of a few runs on a fresh page; the single-thread page also
// without SIMD lanes, as a browser without SIMD runs it. Prints a Markdown table. Then the page's main
// thread at rest. Run: make bench-web (or node tests/frontends/web/benchmark.mjs [--idle] after make build and
// make web; --idle measures the page at rest alone).
import { execFileSync } from 'node:child_process';
import { availableParallelism } from 'node:os';

import { headless, launchBrowser, openPage, servePage, settle } from './support.mjs';

const RUNS = Number(process.env.MANDEL48_BENCH_RUNS ?? 3);
// A native picture is the difference of two whole runs, each of tens of milliseconds on all threads
// with a spread of several: the fastest of more of them, which cost little beside the page's.
const NATIVE_RUNS = 8 * RUNS;
const cores = availableParallelism();
const pans = '6'.repeat(48) + '8'.repeat(6);
const views = [
  { name: 'default view, limit 32767', before: '32767', last: '{Enter}' },
  { name: 'boundary view 6 zooms deep, limit 32767', before: `32767{Enter}${pans}+++++`, last: '+' },
];

function fastest(measure, runs = RUNS) {
  let best = Infinity;
  for (let run = 0; run < runs; ++run) best = Math.min(best, measure());
  return best;
}

// The native runner's time for a script, whole process, in milliseconds.
function nativeRun(script, threads) {
  const start = process.hrtime.bigint();
  try {
    execFileSync(headless, ['--keys', script], { env: { ...process.env, MANDEL48_THREADS: String(threads) }, stdio: 'pipe' });
  } catch (error) {
    if (error.status !== 3) throw error;
  }
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// The last picture's time: the whole script's less the script without its last key.
const nativePicture = (view, threads) =>
  fastest(() => nativeRun(view.before + view.last, threads), NATIVE_RUNS) -
  fastest(() => nativeRun(view.before, threads), NATIVE_RUNS);

// The keys before the picture as a link, then the last one through the page's key table, timed in
// the page itself.
async function pagePicture(browser, server, view, threads, variant) {
  let best = Infinity;
  for (let run = 0; run < RUNS; ++run) {
    const query = variant === 'threads' ? `?threads=${threads}` : `?build=${variant}`;
    const page = await openPage(browser, `${server.url}${query}#keys=${encodeURIComponent(view.before)}`);
    await settle(page, 600000);
    const key = view.last === '{Enter}' ? ['Enter', 'Enter'] : ['Equal', '+'];
    const milliseconds = await page.evaluate(async ([code, name]) => {
      const test = self.mandel48Test;
      const start = performance.now();
      test.press(code, name);
      while (test.waitsForKey()) await new Promise((done) => setTimeout(done, 0));
      while (!test.waitsForKey()) await new Promise((done) => setTimeout(done, 1));
      return performance.now() - start;
    }, key);
    best = Math.min(best, milliseconds);
    await page.context().close();
  }
  return best;
}

const format = (milliseconds) => (milliseconds >= 1000 ? `${(milliseconds / 1000).toFixed(2)} s` : `${Math.round(milliseconds)} ms`);

// The page's main thread at rest: the share of IDLE_SECONDS it spends on tasks (Chromium's own
// TaskDuration), at the prompt and at a finished picture, in each build.
const IDLE_SECONDS = 10;
async function idleShare(browser, server, query, keys) {
  const page = await openPage(browser, `${server.url}${query}#keys=${encodeURIComponent(keys)}`);
  try {
    await settle(page);
    await new Promise((done) => setTimeout(done, 1000));
    const devtools = await page.context().newCDPSession(page);
    await devtools.send('Performance.enable');
    const taskSeconds = async () =>
      (await devtools.send('Performance.getMetrics')).metrics.find((metric) => metric.name === 'TaskDuration').value;
    const before = await taskSeconds();
    await new Promise((done) => setTimeout(done, IDLE_SECONDS * 1000));
    return ((await taskSeconds()) - before) / IDLE_SECONDS;
  } finally {
    await page.context().close();
  }
}

async function idleTable(browser, server) {
  const percent = (share) => `${(share * 100).toFixed(2)} %`;
  console.log(`| page at rest, main thread busy over ${IDLE_SECONDS} s | threaded build | single-thread build |`);
  console.log('| --- | --- | --- |');
  for (const [name, keys] of [['at the prompt', ''], ['at a finished picture (limit 300)', '300{Enter}']]) {
    const threads = await idleShare(browser, server, '', keys);
    const single = await idleShare(browser, server, '?build=single', keys);
    console.log(`| ${name} | ${percent(threads)} | ${percent(single)} |`);
  }
}

// A long link against typing its keys: each way, each key the moment the program waits for it.
const LINK_KEYS = `100{Enter}${'6+8-4+2-'.repeat(8)}6+8-4+2`;
async function linkTime(browser, server, query, typed) {
  const link = `${server.url}${query}${typed ? '' : `#keys=${encodeURIComponent(LINK_KEYS)}`}`;
  const page = await openPage(browser, link);
  try {
    if (!typed) {
      return await page.evaluate(async () => {
        const start = performance.now();
        while (!self.mandel48Test.waitsForKey()) await new Promise((done) => setTimeout(done, 0));
        return performance.now() - start;
      });
    }
    await settle(page);
    const presses = ['1', '0', '0', 'Enter', ...LINK_KEYS.slice('100{Enter}'.length)];
    return await page.evaluate(async (list) => {
      const codes = { Enter: 'Enter', '+': 'Equal', '-': 'Minus' };
      const start = performance.now();
      for (const key of list) {
        self.mandel48Test.press(codes[key] ?? `Digit${key}`, key);
        while (!self.mandel48Test.waitsForKey()) await new Promise((done) => setTimeout(done, 0));
      }
      return performance.now() - start;
    }, presses);
  } finally {
    await page.context().close();
  }
}

async function linkTable(browser, server) {
  const best = async (measure) => {
    let shortest = Infinity;
    for (let run = 0; run < RUNS; ++run) shortest = Math.min(shortest, await measure());
    return shortest;
  };
  console.log('| a 75-key link | threaded build | single-thread build |');
  console.log('| --- | --- | --- |');
  for (const [name, typed] of [['its keys typed', true], ['the link replayed', false]]) {
    const threads = await best(() => linkTime(browser, server, '', typed));
    const single = await best(() => linkTime(browser, server, '?build=single', typed));
    console.log(`| ${name} | ${format(threads)} | ${format(single)} |`);
  }
}

const browser = await launchBrowser();
const server = await servePage({ isolation: 'headers' });
try {
  await idleTable(browser, server);
  console.log('');
  await linkTable(browser, server);
  if (process.argv.includes('--idle')) process.exit(0);
  console.log('');
  console.log(`| picture | native, ${cores} threads | page, threaded build, ${cores} threads | native, 1 thread | ` +
    'page, single-thread build | page, single-thread build without SIMD |');
  console.log('| --- | --- | --- | --- | --- | --- |');
  for (const view of views) {
    const nativeAll = nativePicture(view, cores);
    const pageAll = await pagePicture(browser, server, view, cores, 'threads');
    const nativeOne = nativePicture(view, 1);
    const pageOne = await pagePicture(browser, server, view, 1, 'single');
    const pageScalar = await pagePicture(browser, server, view, 1, 'scalar');
    console.log(`| ${view.name} | ${format(nativeAll)} | ${format(pageAll)} (${(pageAll / nativeAll).toFixed(1)}×) | ` +
      `${format(nativeOne)} | ${format(pageOne)} (${(pageOne / nativeOne).toFixed(1)}×) | ` +
      `${format(pageScalar)} (${(pageScalar / pageOne).toFixed(1)}× the SIMD build) |`);
  }
} finally {
  await browser.close();
  server.close();
}
