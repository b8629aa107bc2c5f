// The page around the program: loads the pthreads build where the page is cross-origin isolated and
// the Asyncify build elsewhere, draws the screen when it changed (and only then: at rest the page
// waits for a key or the cursor's next blink), hands the keys the PC's screen gets to the C++ key
// table, types a link's keys, tells assistive technology what the screen shows, and offers what a
// browser adds (saving the picture, a link to the view, full screen, the bell).
'use strict';

(() => {
  const SERVICE_WORKER_WAIT_MS = 3000;
  const HINT_SEEN = 'mandel48-hint-seen';
  const LINK_VERSION = 1;  // #v=1&keys=...; a link without v is the first form, #keys=...

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const statusLine = document.getElementById('status');
  const buildLine = document.getElementById('build');
  const againButton = document.getElementById('again');
  const strip = document.getElementById('strip');
  const stripToggle = document.getElementById('strip-toggle');
  const screenTextRegion = document.getElementById('screen-text');
  const screenState = document.getElementById('screen-state');
  const hint = document.getElementById('hint');
  const cursor = document.getElementById('cursor');
  const monitor = document.getElementById('monitor');
  const paceSelect = document.getElementById('pace');

  // ?build=single loads the Asyncify build even where threads are allowed, ?build=scalar the one
  // without SIMD lanes (for comparing them). A browser without WebAssembly SIMD (the module below
  // returns a v128) gets the build without them.
  const asked = new URLSearchParams(location.search).get('build');
  const wantsSingle = asked === 'single' || asked === 'scalar';
  const simd = WebAssembly.validate(new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]));
  const variant = !simd || asked === 'scalar' ? 'scalar'
    : self.crossOriginIsolated && !wantsSingle ? 'threads' : 'single';

  let wasm = null;
  let shared = null;  // the numbers the program's side names (web_constants)
  let image = null;
  let shownKind = 0;
  // The screen at its own resolution, and blown up by whole factors: the canvas shows the second
  // scaled linearly the rest of the way, so that every picture pixel is one size (sharp scaling).
  const source = document.createElement('canvas');
  const sourceContext = source.getContext('2d', { alpha: false });
  const whole = document.createElement('canvas');
  const wholeContext = whole.getContext('2d', { alpha: false });
  let beeps = 0;
  let audio = null;
  let ended = false;
  let aborted = false;  // the program's module stopped for good: only a fresh page runs it again
  // A long link's keys take a moment: the status line counts them.
  const REPLAY_SHOWN_FROM = 20;
  let replayShown = false;
  let lastLink = null;
  let framePending = false;
  let mirroredText = '';
  let limit = '';
  const earlyKeys = [];

  function say(text) {
    statusLine.textContent = text;
  }

  // A word that comes and goes without moving the page: the link copied.
  const TOAST_MS = 2500;
  let toastTimer = 0;
  function showToast(text) {
    const toast = document.getElementById('toast');
    toast.textContent = text;
    toast.hidden = false;
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => {
      toast.hidden = true;
    }, TOAST_MS);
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
    wasm.stringToUTF8(code, wasm._web_key_code(), shared.keyTextBytes);
    wasm.stringToUTF8(key, wasm._web_key_name(), shared.keyTextBytes);
    const action = wasm._web_map_key(modifiers);
    if (action === shared.actionFullscreen) {
      toggleFullscreen();
    } else if (action === shared.actionCtrlBreak) {
      if (!ended) wasm._web_ctrl_break();
    } else if (action === shared.actionType) {
      if (!ended) wasm._web_type_mapped();
    }
    wasm.wakeProgram?.();  // the single-thread build's program, asleep until a key comes
    wake();
    return action !== 0;
  }

  // Before the program has loaded, the bits are not known yet: the keys wait as their events.
  const modifiersOf = (event) =>
    (event.shiftKey ? shared.shift : 0) | (event.ctrlKey ? shared.ctrl : 0) | (event.altKey ? shared.alt : 0);

  // The browser's own keys stay the browser's: Tab and Shift+Tab (into and out of the PC's screen),
  // the function keys, and keys held with Ctrl, Alt or Meta, none of which the program reads, save
  // Ctrl+Pause and Ctrl+ScrollLock (Ctrl-Break) and Alt+Enter (full screen). Text typed with AltGr is
  // text. After the end every key is the browser's.
  function isBrowsersKey(event) {
    if (ended || event.key === 'Tab' || event.metaKey || /^F\d+$/.test(event.key)) return true;
    if (event.getModifierState?.('AltGraph')) return false;
    if (event.ctrlKey && (event.code === 'Pause' || event.code === 'ScrollLock' || event.key === 'Cancel')) return false;
    if (event.altKey && !event.ctrlKey && event.key === 'Enter') return false;
    return event.ctrlKey || event.altKey;
  }

  function onKeyDown(event) {
    startAudio();
    // In full screen, Esc leaves full screen first, as browsers do, before the program has it.
    if (event.key === 'Escape' && document.fullscreenElement) {
      event.preventDefault();
      document.exitFullscreen();
      return;
    }
    if (aborted || isBrowsersKey(event)) return;
    if (!wasm) {
      // Typed during loading: kept for the program.
      earlyKeys.push([event.code, event.key, modifiersOf(event)]);
      event.preventDefault();
      return;
    }
    // Keys the program uses are not also the browser's.
    if (typeKey(event.code, event.key, modifiersOf(event))) event.preventDefault();
  }

  // Pasted text is typed, a character at a time (a line break as Enter), as far as the PC's buffer
  // takes it.
  function onPaste(event) {
    if (!wasm || ended) return;
    event.preventDefault();
    const text = event.clipboardData?.getData('text/plain') ?? '';
    for (const character of text.replace(/\r\n?/g, '\n')) {
      if (character === '\n') typeKey('Enter', 'Enter', 0);
      else typeKey('', character, 0);
    }
  }

  // The screen at 4:3 in the space the page leaves, whichever resolution display memory has; the
  // canvas has a pixel for each of the display's.
  function fitScreen() {
    const box = monitor.getBoundingClientRect();
    let width = box.width;
    const [across, down] = shared.aspect;
    let height = (width * down) / across;
    if (height > box.height) {
      height = box.height;
      width = (height * across) / down;
    }
    canvas.style.width = `${Math.floor(width)}px`;
    canvas.style.height = `${Math.floor(height)}px`;
    canvas.width = Math.max(1, Math.round(Math.floor(width) * devicePixelRatio));
    canvas.height = Math.max(1, Math.round(Math.floor(height) * devicePixelRatio));
    // Centred on a whole display pixel: between two, the browser would blur it again.
    const onPixel = (at) => Math.round(at * devicePixelRatio) / devicePixelRatio;
    canvas.style.marginLeft = `${onPixel(box.left + (box.width - Math.floor(width)) / 2) - box.left}px`;
    canvas.style.marginTop = `${onPixel(box.top + (box.height - Math.floor(height)) / 2) - box.top}px`;
    present();
    if (wasm) placeCursor();
  }

  // Sharp scaling: nearest to the largest whole multiple that fits, then linear to the canvas.
  function present() {
    if (!shownKind) return;
    const across = Math.max(1, Math.floor(canvas.width / source.width));
    const down = Math.max(1, Math.floor(canvas.height / source.height));
    if (whole.width !== source.width * across || whole.height !== source.height * down) {
      whole.width = source.width * across;
      whole.height = source.height * down;
    }
    wholeContext.imageSmoothingEnabled = false;
    wholeContext.drawImage(source, 0, 0, whole.width, whole.height);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';  // bilinear
    context.drawImage(whole, 0, 0, canvas.width, canvas.height);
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
    const [width, height] = kind === shared.picture ? shared.pictureSize : shared.textScreenSize;
    if (kind !== shownKind) {
      source.width = width;
      source.height = height;
      image = sourceContext.createImageData(width, height);
      shownKind = kind;
    }
    // Only the rows drawn anew: on the text screen, those where something was typed or written.
    const first = wasm._web_changed_first_row();
    const end = wasm._web_changed_end_row();
    if (first >= end) return;
    const start = wasm._web_screen() + first * width * 3;
    toRgba(wasm.HEAPU8.subarray(start, start + (end - first) * width * 3), image.data.subarray(first * width * 4, end * width * 4));
    sourceContext.putImageData(image, 0, 0, 0, first, width, end - first);
    present();
  }

  function startAudio() {
    if (audio) return;
    const Context = self.AudioContext || self.webkitAudioContext;
    if (Context) audio = new Context();
  }

  // The PC speaker's beep, when the program's side says: a short square wave.
  function beep() {
    beeps += 1;
    if (!audio) return;
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = shared.bellHz;
    volume.gain.value = 0.05;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + shared.bellMs / 1000);
  }

  // A frame at the next animation frame, unless one is on its way.
  function wake() {
    if (framePending || aborted || !wasm) return;
    framePending = true;
    requestAnimationFrame(frame);
  }

  // Frames go on while something may move: the program draws, a link's keys wait to be typed, or the
  // screen just changed. At rest the cursor blinks by itself (a CSS animation over the canvas).
  function scheduleNext(kind) {
    if (kind || !wasm._web_waits_for_key() || wasm._web_link_keys_left() > 0) wake();
  }

  // The PC's underline cursor, over the canvas at its cell's underline rows, in its cell's colour.
  function placeCursor() {
    const cell = wasm._web_cursor_cell();
    cursor.hidden = cell < 0 || shownKind !== shared.textScreen;
    if (cursor.hidden) return;
    const [columns, rows] = shared.textCells;
    const [cellHeight, [firstRow, lastRow]] = [shared.cellHeight, shared.cursorRows];
    const [row, column] = [Math.floor(cell / columns), cell % columns];
    const [across, down] = [canvas.offsetWidth / columns, canvas.offsetHeight / (rows * cellHeight)];
    cursor.style.left = `${canvas.offsetLeft + column * across}px`;
    cursor.style.width = `${across}px`;
    cursor.style.top = `${canvas.offsetTop + (row * cellHeight + firstRow) * down}px`;
    cursor.style.height = `${(lastRow - firstRow + 1) * down}px`;
    cursor.style.background = `#${wasm._web_cursor_colour().toString(16).padStart(6, '0')}`;
  }

  function frame() {
    framePending = false;
    if (aborted) return;
    if (!ended) showReplay(wasm._web_type_link_keys());
    const kind = wasm._web_frame();
    if (kind) {
      draw(kind);
      placeCursor();
    }
    describeScreen();
    takeMovie();
    if (!ended && wasm._web_ended()) {
      ended = true;
      say(`The program ended with exit code ${wasm._web_exit_code()}.`);
      againButton.hidden = false;
      if (shownKind === shared.picture) screenTextRegion.textContent = wasm.UTF8ToString(wasm._web_standard_output()).trim();
      wake();  // what the program wrote, now on the screen
      return;
    }
    scheduleNext(kind);
  }

  // For assistive technology: the text screen's characters in a live region (the prompt, what is
  // typed, the program's messages), and what the picture is doing in the screen's description.
  function describeScreen() {
    let state;
    if (shownKind === shared.textScreen) {
      const text = wasm.UTF8ToString(wasm._web_text()).trimEnd();
      if (text !== mirroredText) {
        mirroredText = text;
        screenTextRegion.textContent = text;
      }
      limit = '';
      state = ended ? 'text screen, the program has ended' : 'text screen';
    } else {
      // The limit as the prompt's line shows it, still in text memory behind the picture.
      limit ||= /Broj iteracija:\s*(\S+)/.exec(wasm.UTF8ToString(wasm._web_text()))?.[1] ?? '';
      const progress = wasm._web_waits_for_key() ? 'finished'
        : `pass ${wasm._web_picture_pass()} of ${wasm._web_picture_passes()}`;
      state = `picture: limit ${limit || 'unknown'}, ${progress}`;
    }
    if (screenState.textContent !== state) screenState.textContent = state;
  }

  function showReplay(left) {
    const all = wasm._web_link_keys();
    if (all < REPLAY_SHOWN_FROM || (!replayShown && left === 0)) return;
    replayShown = left > 0;
    say(left > 0 ? `Replaying the link: key ${all - left} of ${all}` : '');
  }

  // The address's key script: '' when it has none, null when it is not URL-encoded text, and
  // { version } for a link of a form this page does not know.
  function linkScript() {
    const hash = location.hash.slice(1);
    let fields;
    if (hash.startsWith('keys=')) {
      fields = { keys: hash.slice('keys='.length) };  // the first form: the rest is the script
    } else {
      fields = Object.fromEntries(hash.split('&').map((field) => {
        const equals = field.indexOf('=');
        return equals < 0 ? [field, ''] : [field.slice(0, equals), field.slice(equals + 1)];
      }));
      if (fields.v === undefined) return '';
      if (fields.v !== String(LINK_VERSION)) return { version: fields.v };
    }
    try {
      return decodeURIComponent(fields.keys ?? '');
    } catch {
      return null;
    }
  }

  function takeLinkKeys(script) {
    if (script === null) {
      say('The keys in the address are not URL-encoded text; nothing typed.');
      return;
    }
    if (typeof script === 'object') {
      say(`This link is of version ${script.version}, which this page does not read (it reads ${LINK_VERSION}); nothing typed.`);
      return;
    }
    const problem = setLinkKeys(script);
    if (problem) say(`The keys in the address were not typed: ${problem}.`);
  }

  // The pace the program draws at from its next block on: true when the program knows the name.
  function setPace(name) {
    wasm.stringToUTF8(name, wasm._web_pace_name(), shared.keyTextBytes);
    return wasm._web_set_pace() === 1;
  }

  // ?pace=NAME|N: a preset's name, fast, or iterations per second.
  function takePace() {
    const asked = new URLSearchParams(location.search).get('pace');
    if (asked === null) return;
    if (!setPace(asked)) {
      say(`The pace "${asked}" in the address is not fast, 286, 386, 486 or a number of iterations per second.`);
      return;
    }
    if (![...paceSelect.options].some((option) => option.value === asked)) {
      paceSelect.add(new Option(`${asked} iterations/s`, asked));
    }
    paceSelect.value = asked;
  }

  // The selector's pace, in the address too, so that a link to the view carries it.
  function choosePace() {
    setPace(paceSelect.value);
    const search = new URLSearchParams(location.search);
    if (paceSelect.value === 'fast') search.delete('pace');
    else search.set('pace', paceSelect.value);
    const query = search.toString();
    history.replaceState(null, '', `${location.pathname}${query ? `?${query}` : ''}${location.hash}`);
  }

  // One thread per core the browser reports, or ?threads=N.
  // A count that is not a whole number is refused on the status line, not read as some other count.
  function threadsWanted() {
    const asked = new URLSearchParams(location.search).get('threads');
    const cores = navigator.hardwareConcurrency || 1;
    if (asked === null) return cores;
    if (/^[1-9][0-9]{0,3}$/.test(asked)) return Number(asked);
    say(`?threads=${asked} is not a whole number of threads from 1 up; counting with ${cores}.`);
    return cores;
  }

  function run() {
    ended = false;
    againButton.hidden = true;
    wasm.ccall('web_start', null, ['number'], [threadsWanted()], { async: variant !== 'threads' });
    canvas.focus();
    wake();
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
    againButton.hidden = true;
    // The ended program's thread goes a moment after the end: the page waits without blocking.
    if (!wasm._web_program_gone()) {
      setTimeout(runAgain, 10);
      return;
    }
    setLinkKeys('');
    say('');
    run();
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  const CRC_TABLE = Uint32Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });

  function pngChunk(type, body) {
    const chunk = new Uint8Array(12 + body.length);
    const view = new DataView(chunk.buffer);
    view.setUint32(0, body.length);
    for (let i = 0; i < 4; ++i) chunk[4 + i] = type.charCodeAt(i);
    chunk.set(body, 8);
    let crc = 0xffffffff;
    for (const byte of chunk.subarray(4, 8 + body.length)) crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
    view.setUint32(8 + body.length, (crc ^ 0xffffffff) >>> 0);
    return chunk;
  }

  function bigEndian(...words) {
    const bytes = new Uint8Array(words.length * 4);
    words.forEach((word, at) => new DataView(bytes.buffer).setUint32(at * 4, word));
    return bytes;
  }

  // An 8-bit indexed PNG, as the native programs write it: the palette, and a pHYs chunk giving the
  // pixels' shape (across : down pixels per unit).
  async function indexedPng(width, height, indices, palette, across, down) {
    const rows = new Uint8Array((width + 1) * height);  // each row after its filter byte, 0: none
    for (let y = 0; y < height; ++y) rows.set(indices.subarray(y * width, (y + 1) * width), y * (width + 1) + 1);
    const deflated = new Blob([rows]).stream().pipeThrough(new CompressionStream('deflate'));
    const data = new Uint8Array(await new Response(deflated).arrayBuffer());
    return new Blob([
      new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
      pngChunk('IHDR', new Uint8Array([...bigEndian(width, height), 8, 3, 0, 0, 0])),
      pngChunk('PLTE', palette),
      pngChunk('pHYs', new Uint8Array([...bigEndian(across, down), 0])),
      pngChunk('IDAT', data),
      pngChunk('IEND', new Uint8Array(0)),
    ], { type: 'image/png' });
  }

  // The graphics window's picture, whatever the screen shows: 320 by 200 with pixels 1.2 times as tall
  // as wide (the original monitor's 4:3), or 1600 by 1200 with each pixel a 5 by 6 block.
  // The saved picture is named after its view: the limit and the zooms in from the whole set since the
  // last Home, as the keys the PC took have it (mandel48-300-zoom3.png; zoom-1 is one out).
  function viewName() {
    const typed = wasm._web_typed_keys();
    if (!typed) return `mandel48-${limit}`;
    const script = wasm.UTF8ToString(typed);
    const sinceHome = script.slice(script.indexOf('\n') + 1).split('{Home}').at(-1);  // after the limit's Enter
    const zooms = [...sinceHome.matchAll(/[+-]/g)].reduce((sum, [sign]) => sum + (sign === '+' ? 1 : -1), 0);
    return `mandel48-${limit}-zoom${zooms}`;
  }

  async function savePicture() {
    // On the text screen there is no picture to save.
    if (shownKind !== shared.picture) {
      say('There is no picture on the screen to save: type a limit and Enter first.');
      return;
    }
    const [width, height] = shared.pictureSize;
    const start = wasm._web_window();
    const indices = wasm.HEAPU8.slice(start, start + width * height);
    const palette = wasm.HEAPU8.slice(wasm._web_palette(), wasm._web_palette() + shared.paletteBytes);
    if (document.getElementById('save-size').value === '1') {
      download(await indexedPng(width, height, indices, palette, ...shared.monitorPixels), `${viewName()}.png`);
      return;
    }
    const [across, down] = shared.monitorBlock;
    const large = new Uint8Array(width * across * height * down);
    for (let y = 0; y < height * down; ++y) {
      for (let x = 0; x < width * across; ++x) large[y * width * across + x] = indices[Math.floor(y / down) * width + Math.floor(x / across)];
    }
    download(await indexedPng(width * across, height * down, large, palette, 1, 1), `${viewName()}-5x6.png`);
  }

  // Save movie: the next picture's drawing (or the rest of the one being drawn) as a GIF, downloaded
  // once the picture is finished or stopped; pressed while it records, what it has so far.
  const movieButton = () => document.getElementById('movie');
  function startOrStopMovie() {
    wasm._web_movie_start_or_stop();
    const recording = wasm._web_movie_state() === shared.movieRecording;
    movieButton().setAttribute('aria-pressed', String(recording));
    if (recording) say('Recording the next picture as a movie…');
    else takeMovie();
  }

  function takeMovie() {
    const state = wasm._web_movie_state();
    if (state === shared.movieRecording || movieButton().getAttribute('aria-pressed') !== 'true') return;
    movieButton().setAttribute('aria-pressed', 'false');
    if (state !== shared.movieDone) {
      say('No picture was drawn while the movie recorded.');
      return;
    }
    const start = wasm._web_movie_bytes();
    download(new Blob([wasm.HEAPU8.slice(start, start + wasm._web_movie_size())], { type: 'image/gif' }), 'mandel48.gif');
    wasm._web_movie_taken();
    say('Movie saved as mandel48.gif.');
  }

  async function copyLink() {
    const typed = wasm._web_typed_keys();
    if (!typed) {
      say('One of the keys typed has no name in a key script, so no link can replay it.');
      return;
    }
    const script = wasm.UTF8ToString(typed);
    lastLink = `${location.origin}${location.pathname}${location.search}#v=${LINK_VERSION}&keys=${encodeURIComponent(script)}`;
    try {
      await navigator.clipboard.writeText(lastLink);
      showToast('Link copied');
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
    canvas.addEventListener('paste', onPaste);
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden) wake();
    });
    addEventListener('pointerdown', startAudio);
    new ResizeObserver(fitScreen).observe(monitor);
    againButton.addEventListener('click', runAgain);
    document.getElementById('save').addEventListener('click', savePicture);
    movieButton().addEventListener('click', startOrStopMovie);
    document.getElementById('link').addEventListener('click', copyLink);
    document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
    paceSelect.addEventListener('change', choosePace);
    paceSelect.addEventListener('keydown', (event) => event.stopPropagation());
    stripToggle.addEventListener('click', () => showStrip(strip.hidden));
    for (const button of strip.querySelectorAll('button')) {
      // The strip's keys keep the keyboard's focus where it was.
      button.addEventListener('pointerdown', (event) => event.preventDefault());
      button.addEventListener('click', () => typeKey(button.dataset.code, button.dataset.key, 0));
    }
    // A click on the bar leaves the keyboard's focus on the PC's screen; Tab reaches each button.
    for (const button of document.querySelectorAll('#bar button')) {
      button.addEventListener('pointerdown', (event) => event.preventDefault());
    }
    // In full screen the picture is alone; a tap on it shows the controls, another hides them.
    monitor.addEventListener('click', () => {
      if (document.fullscreenElement) document.body.classList.toggle('controls-shown');
    });
    document.addEventListener('fullscreenchange', () => document.body.classList.remove('controls-shown'));
    document.getElementById('hint-close').addEventListener('click', () => {
      hint.hidden = true;
      localStorage.setItem(HINT_SEEN, '1');
      canvas.focus();
    });
    showStrip(matchMedia('(pointer: coarse)').matches);
  }

  // For the browser tests: the program's state, kept out of the page itself.
  function exposeTestHook() {
    self.mandel48Test = {
      variant,
      threads: () => wasm._web_threads(),
      waitsForKey: () => !aborted && wasm._web_link_keys_left() === 0 && wasm._web_waits_for_key() === 1,
      linkKeysLeft: () => wasm._web_link_keys_left(),
      ended: () => ended,
      windowBytes: () => {
        const start = wasm._web_window();
        return Array.from(wasm.HEAPU8.subarray(start, start + shared.windowBytes));
      },
      screenText: () => wasm.UTF8ToString(wasm._web_text()),
      press: (code, key) => typeKey(code, key, 0),
      lastLink: () => lastLink,
      beeps: () => beeps,
      // The screen as display memory gives it, before scaling: RGBA.
      screenPixels: () => ({
        width: source.width, height: source.height,
        rgba: Array.from(sourceContext.getImageData(0, 0, source.width, source.height).data),
      }),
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
      beep,
    });
  }

  async function load() {
    if (await isolateThroughServiceWorker()) return;
    hint.hidden = localStorage.getItem(HINT_SEEN) !== null;
    wasm = await loadProgram();
    shared = JSON.parse(wasm.UTF8ToString(wasm._web_constants()));
    cursor.style.animationDuration = `${wasm._web_cursor_period()}ms`;
    say('');
    wireControls();
    takeLinkKeys(linkScript());
    takePace();
    exposeTestHook();
    run();
    for (const [code, key, modifiers] of earlyKeys.splice(0)) typeKey(code, key, modifiers);
    buildLine.textContent =
      variant === 'threads'
        ? `threaded build, ${wasm._web_threads()} threads`
        : `single-thread build${variant === 'scalar' ? ' without SIMD' : ''}${
          self.crossOriginIsolated ? '' : ' (the page is not cross-origin isolated)'}`;
    keepForOffline();
  }

  // A fault in one of the program's workers reaches the page as an error of its own.
  addEventListener('error', (event) => {
    if (wasm) showAbort(event.message || 'a fault in the program');
  });
  canvas.addEventListener('keydown', onKeyDown);
  canvas.focus();
  load().catch((error) => say(`The program could not start: ${error.message}`));
})();
