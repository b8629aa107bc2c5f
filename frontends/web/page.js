// The page around the program: loads the pthreads build where the page is cross-origin isolated and
// the Asyncify build elsewhere, runs it, and lets the parts of the page at it: the screen and its keys
// (screen.js), the controls (controls.js), links to a view (links.js), the saved pictures and movies
// (captures.js) and what the page says in words (live_text.js), all sharing one state (state.js).
import { run, showAbort, showFailure, showHint, takePace, wireControls } from './controls.js';
import { linkScript, takeLinkKeys } from './links.js';
import { say } from './live_text.js';
import { beep, canvas, screenPixels, setCursorPeriod, takeKeys, typeEarlyKeys, typeKey } from './screen.js';
import { state } from './state.js';

const SERVICE_WORKER_WAIT_MS = 3000;

const buildLine = document.getElementById('build');

// ?build=single loads the Asyncify build even where threads are allowed, ?build=scalar the one
// without SIMD lanes (for comparing them). A browser without WebAssembly SIMD (the module below
// returns a v128) gets the build without them.
const asked = new URLSearchParams(location.search).get('build');
const wantsSingle = asked === 'single' || asked === 'scalar';
const simd = WebAssembly.validate(new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]));
state.variant = !simd || asked === 'scalar' ? 'scalar'
  : self.crossOriginIsolated && !wantsSingle ? 'threads' : 'single';

// For the browser tests: the program's state, kept out of the page itself.
function exposeTestHook() {
  const { wasm, shared } = state;
  self.mandel48Test = {
    variant: state.variant,
    threads: () => wasm._web_threads(),
    waitsForKey: () => !state.aborted && wasm._web_link_keys_left() === 0 && wasm._web_waits_for_key() === 1,
    linkKeysLeft: () => wasm._web_link_keys_left(),
    ended: () => state.ended,
    windowBytes: () => {
      const start = wasm._web_window();
      return Array.from(wasm.HEAPU8.subarray(start, start + shared.windowBytes));
    },
    screenText: () => wasm.UTF8ToString(wasm._web_text()),
    press: (code, key) => typeKey(code, key, 0),
    lastLink: () => state.lastLink,
    beeps: () => state.beeps,
    screenPixels,
    abort: (what) => wasm.abort(what),
  };
}

// The build's file names, as index.html lists them (each file named after its content); the plain
// names where the folder is not packed.
const build = JSON.parse(document.getElementById('build-files')?.textContent ?? '{"names": {}}');
const served = (name) => new URL(build.names[name] ?? name, location.href).href;

// Where the host sends no isolation headers, the page's service worker adds them: once it controls
// the page, one reload makes the page isolated. True when that reload is on its way; false at once
// where there is no service worker, and after a while where one never takes over (a browser that
// blocks them).
async function isolateThroughServiceWorker() {
  if (self.crossOriginIsolated || wantsSingle || !self.isSecureContext || !navigator.serviceWorker) return false;
  if (navigator.serviceWorker.controller) return false;  // in control, and still not isolated: one thread
  const inControl = new Promise((done) => {
    navigator.serviceWorker.addEventListener('controllerchange', () => done(true), { once: true });
    navigator.serviceWorker.register('service-worker.js').then(
      // Installed before, and this page loaded past it (a hard reload): it takes the page over at once.
      (registration) => registration.active?.postMessage('claim'),
      () => done(false));
    setTimeout(() => done(false), SERVICE_WORKER_WAIT_MS);
  });
  if (!(await inControl)) return false;
  location.reload();
  return true;
}

// Keeps the page for use without the network, once the program runs (so that the files it has
// loaded come from the browser's cache rather than again from the host).
function keepForOffline() {
  if (!self.isSecureContext || !navigator.serviceWorker || navigator.serviceWorker.controller) return;
  navigator.serviceWorker.register('service-worker.js').catch(() => {});
}

async function fetchBlob(name) {
  const response = await fetch(served(name));
  if (!response.ok) throw new Error(`cannot load ${served(name)}: ${response.status} ${response.statusText}`);
  return response.blob();
}

function runScript(url) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = url;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`cannot run ${url}`));
    document.head.append(script);
  });
}

// The program's script is fetched once and handed to every worker as it is, with the workers' own
// script; the wasm module is compiled once and posted to them by the program.
async function loadProgram() {
  const { variant } = state;
  const program = await fetchBlob(`mandel48-${variant}.js`);
  const worker = variant === 'threads' ? URL.createObjectURL(await fetchBlob('mandel48-threads.worker.js')) : null;
  await runScript(URL.createObjectURL(program));
  return self.createMandel48({
    mainScriptUrlOrBlob: program,
    locateFile: (name) => (name.endsWith('.worker.js') ? worker : served(name)),
    onAbort: (what) => setTimeout(() => showAbort(what)),
    beep,
  });
}

async function load() {
  if (await isolateThroughServiceWorker()) return;
  state.wasm = await loadProgram();
  state.shared = JSON.parse(state.wasm.UTF8ToString(state.wasm._web_constants()));
  setCursorPeriod(state.wasm._web_cursor_period());
  say('');
  wireControls();
  showHint();
  takeLinkKeys(linkScript());
  takePace();
  exposeTestHook();
  run();
  typeEarlyKeys();
  const { variant } = state;
  buildLine.textContent =
    variant === 'threads'
      ? `threaded build, ${state.wasm._web_threads()} threads`
      : `single-thread build${variant === 'scalar' ? ' without SIMD' : ''}${
        self.crossOriginIsolated ? '' : ' (the page is not cross-origin isolated)'}`;
  keepForOffline();
}

// A fault in one of the program's workers reaches the page as an error of its own.
addEventListener('error', (event) => {
  if (state.wasm) showAbort(event.message || 'a fault in the program');
});
takeKeys();
canvas.focus();
load().catch((error) => showFailure(`The program could not be loaded (${error.message}).`));
