// The page around the program: loads the pthreads build where the page is cross-origin isolated and
// the Asyncify build elsewhere, draws the screen each animation frame in which it changed, hands keys
// to the C++ key table, types a link's keys, and offers what a browser adds (saving the picture, a
// link to the view, full screen, the bell).
'use strict';

(() => {
  const TEXT_SCREEN = 1;
  const PICTURE = 2;
  const SIZES = { [TEXT_SCREEN]: [640, 400], [PICTURE]: [320, 200] };
  const ACTION_TYPE = 1;
  const ACTION_CTRL_BREAK = 2;
  const ACTION_FULLSCREEN = 3;
  const SERVICE_WORKER_WAIT_MS = 3000;
  const KEY_TEXT_BYTES = 64;  // as web_main.cpp keeps them

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const statusLine = document.getElementById('status');
  const buildLine = document.getElementById('build');
  const againButton = document.getElementById('again');
  const strip = document.getElementById('strip');
  const stripToggle = document.getElementById('strip-toggle');

  // ?build=single loads the Asyncify build even where threads are allowed (for comparing the two).
  const wantsSingle = new URLSearchParams(location.search).get('build') === 'single';
  const variant = self.crossOriginIsolated && !wantsSingle ? 'threads' : 'single';

  let wasm = null;
  let image = null;
  let shownKind = 0;
  let bells = 0;
  let audio = null;
  let ended = false;
  let aborted = false;  // the program's module stopped for good: only a fresh page runs it again
  // A long link's keys take a moment: the status line counts them.
  const REPLAY_SHOWN_FROM = 20;
  let replayShown = false;
  let lastLink = null;

  function say(text) {
    statusLine.textContent = text;
  }

  // A link's key script for the program; a message when it does not parse. Called only while the
  // program is not running (ccall would take a call during the single-thread build's sleeps for an
  // asynchronous one).
  function setLinkKeys(script) {
    const problem = wasm.ccall('web_set_link_keys', 'number', ['string'], [script]);
    return problem ? wasm.UTF8ToString(problem) : null;
  }

  // Straight calls, not ccall: while the single-thread build's program sleeps, ccall would take this
  // call for an asynchronous one.
  function typeKey(code, key, modifiers) {
    wasm.stringToUTF8(code, wasm._web_key_code(), KEY_TEXT_BYTES);
    wasm.stringToUTF8(key, wasm._web_key_name(), KEY_TEXT_BYTES);
    const mapped = wasm._web_map_key(modifiers);
    const action = mapped >> 16;
    if (action === ACTION_FULLSCREEN) {
      toggleFullscreen();
    } else if (action === ACTION_CTRL_BREAK) {
      if (!ended) wasm._web_ctrl_break();
    } else if (action === ACTION_TYPE) {
      if (!ended) wasm._web_type((mapped >> 8) & 0xff, mapped & 0xff);
    }
    return action !== 0;
  }

  function onKeyDown(event) {
    startAudio();
    if (!wasm || aborted) return;
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
    // Keys the program uses are not also the browser's.
    if (typeKey(event.code, event.key, modifiers)) event.preventDefault();
  }

  // The screen at 4:3 in the space the page leaves, whichever resolution display memory has.
  function fitScreen() {
    const box = canvas.parentElement.getBoundingClientRect();
    let width = box.width;
    let height = (width * 3) / 4;
    if (height > box.height) {
      height = box.height;
      width = (height * 4) / 3;
    }
    canvas.style.width = `${Math.floor(width)}px`;
    canvas.style.height = `${Math.floor(height)}px`;
  }

  function toRgba(rgb, rgba) {
    for (let source = 0, target = 0; target < rgba.length; source += 3, target += 4) {
      rgba[target] = rgb[source];
      rgba[target + 1] = rgb[source + 1];
      rgba[target + 2] = rgb[source + 2];
      rgba[target + 3] = 255;
    }
  }

  function draw(kind) {
    const [width, height] = SIZES[kind];
    if (kind !== shownKind) {
      canvas.width = width;
      canvas.height = height;
      image = context.createImageData(width, height);
      shownKind = kind;
    }
    const start = wasm._web_screen();
    toRgba(wasm.HEAPU8.subarray(start, start + width * height * 3), image.data);
    context.putImageData(image, 0, 0);
  }

  function startAudio() {
    if (audio) return;
    const Context = self.AudioContext || self.webkitAudioContext;
    if (Context) audio = new Context();
  }

  // The PC speaker's beep: a short square wave.
  function beep() {
    if (!audio) return;
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    volume.gain.value = 0.05;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.15);
  }

  function frame(now) {
    if (aborted) return;
    requestAnimationFrame(frame);
    showReplay(wasm._web_type_link_keys());
    const kind = wasm._web_frame(now);
    if (kind) draw(kind);
    const rung = wasm._web_bells();
    if (rung !== bells) {
      bells = rung;
      beep();
    }
    if (!ended && wasm._web_ended()) {
      ended = true;
      say(`The program ended with exit code ${wasm._web_exit_code()}.`);
      againButton.hidden = false;
    }
  }

  function showReplay(left) {
    const all = wasm._web_link_keys();
    if (all < REPLAY_SHOWN_FROM || (!replayShown && left === 0)) return;
    replayShown = left > 0;
    say(left > 0 ? `Replaying the link: key ${all - left} of ${all}` : '');
  }

  function linkScript() {
    const match = /^#keys=(.*)$/s.exec(location.hash);
    if (!match) return '';
    try {
      return decodeURIComponent(match[1]);
    } catch {
      return null;
    }
  }

  function takeLinkKeys(script) {
    if (script === null) {
      say('The keys in the address are not URL-encoded text; nothing typed.');
      return;
    }
    const problem = setLinkKeys(script);
    if (problem) say(`The keys in the address were not typed: ${problem}.`);
  }

  // One thread per core the browser reports, or ?threads=N.
  function threadsWanted() {
    const asked = Number.parseInt(new URLSearchParams(location.search).get('threads'), 10);
    return asked > 0 ? asked : navigator.hardwareConcurrency || 1;
  }

  function run() {
    ended = false;
    againButton.hidden = true;
    wasm.ccall('web_start', null, ['number'], [threadsWanted()], { async: variant === 'single' });
  }

  // Whatever stops the program's module (memory it cannot have, a fault in its code) ends the session
  // where the user sees it, with Run again.
  function showAbort(what) {
    if (aborted) return;
    aborted = true;
    ended = true;
    say(`The program stopped: ${what}.`);
    againButton.hidden = false;
  }

  function runAgain() {
    if (aborted) {
      history.replaceState(null, '', location.pathname + location.search);
      location.reload();
      return;
    }
    history.replaceState(null, '', location.pathname + location.search);
    setLinkKeys('');
    say('');
    run();
  }

  function savePicture() {
    const [width, height] = SIZES[PICTURE];
    const start = wasm._web_picture();
    const picture = document.createElement('canvas');
    picture.width = width;
    picture.height = height;
    const pictureContext = picture.getContext('2d');
    const pixels = pictureContext.createImageData(width, height);
    toRgba(wasm.HEAPU8.subarray(start, start + width * height * 3), pixels.data);
    pictureContext.putImageData(pixels, 0, 0);
    picture.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = 'mandel48.png';
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  async function copyLink() {
    const typed = wasm._web_typed_keys();
    if (!typed) {
      say('One of the keys typed has no name in a key script, so no link can replay it.');
      return;
    }
    const script = wasm.UTF8ToString(typed);
    lastLink = `${location.origin}${location.pathname}${location.search}#keys=${encodeURIComponent(script)}`;
    try {
      await navigator.clipboard.writeText(lastLink);
      say(`Link copied: ${lastLink}`);
    } catch {
      say(`Link: ${lastLink}`);
    }
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  }

  function showStrip(shown) {
    strip.hidden = !shown;
    stripToggle.setAttribute('aria-pressed', String(shown));
    fitScreen();
  }

  function wireControls() {
    addEventListener('keydown', onKeyDown);
    addEventListener('pointerdown', startAudio);
    new ResizeObserver(fitScreen).observe(canvas.parentElement);
    againButton.addEventListener('click', runAgain);
    document.getElementById('save').addEventListener('click', savePicture);
    document.getElementById('link').addEventListener('click', copyLink);
    document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
    stripToggle.addEventListener('click', () => showStrip(strip.hidden));
    for (const button of strip.querySelectorAll('button')) {
      // The strip's keys keep the keyboard's focus where it was.
      button.addEventListener('pointerdown', (event) => event.preventDefault());
      button.addEventListener('click', () => typeKey(button.dataset.code, button.dataset.key, 0));
    }
    for (const button of document.querySelectorAll('#bar button')) {
      button.addEventListener('keydown', (event) => event.stopPropagation());
      button.addEventListener('pointerdown', (event) => event.preventDefault());
    }
    showStrip(matchMedia('(pointer: coarse)').matches);
  }

  // For the browser tests: the program's state, kept out of the page itself.
  function exposeTestHook() {
    self.mandel48Test = {
      variant,
      threads: () => wasm._web_threads(),
      waitsForKey: () => !aborted && wasm._web_link_keys_left() === 0 && wasm._web_waits_for_key() === 1,
      ended: () => ended,
      windowBytes: () => {
        const start = wasm._web_window();
        return Array.from(wasm.HEAPU8.subarray(start, start + 65536));
      },
      screenText: () => wasm.UTF8ToString(wasm._web_text()),
      press: (code, key) => typeKey(code, key, 0),
      lastLink: () => lastLink,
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
    const program = await fetchBlob(`mandel48-${variant}.js`);
    const worker = variant === 'threads' ? URL.createObjectURL(await fetchBlob('mandel48-threads.worker.js')) : null;
    await runScript(URL.createObjectURL(program));
    return self.createMandel48({
      mainScriptUrlOrBlob: program,
      locateFile: (name) => (name.endsWith('.worker.js') ? worker : served(name)),
      onAbort: (what) => setTimeout(() => showAbort(what)),
    });
  }

  async function load() {
    if (await isolateThroughServiceWorker()) return;
    wasm = await loadProgram();
    say('');
    wireControls();
    takeLinkKeys(linkScript());
    exposeTestHook();
    run();
    buildLine.textContent =
      variant === 'threads'
        ? `threaded build, ${wasm._web_threads()} threads`
        : `single-thread build${self.crossOriginIsolated ? '' : ' (the page is not cross-origin isolated)'}`;
    requestAnimationFrame(frame);
    keepForOffline();
  }

  // A fault in one of the program's workers reaches the page as an error of its own.
  addEventListener('error', (event) => {
    if (wasm) showAbort(event.message || 'a fault in the program');
  });
  load().catch((error) => say(`The program could not start: ${error.message}`));
})();
