// The controls around the PC's screen: the pace selector, Run again, the buttons (save, movie, link,
// full screen), the strip of keys for a touch screen, and the hint; the program's start, and Try
// again where it could not be loaded.
import { savePicture, startOrStopMovie } from './captures.js';
import { copyLink, setLinkKeys } from './links.js';
import { say, showEnd } from './live_text.js';
import { canvas, fitScreen, onPaste, startAudio, toggleFullscreen, typeKey, wake } from './screen.js';
import { state } from './state.js';

const HINT_SEEN = 'mandel48-hint-seen';

const againButton = document.getElementById('again');
const strip = document.getElementById('strip');
const stripToggle = document.getElementById('strip-toggle');
const hint = document.getElementById('hint');
const monitor = document.getElementById('monitor');
const paceSelect = document.getElementById('pace');

// The pace the program draws at from its next block on: true when the program knows the name. A name
// longer than its buffer is no pace's, rather than a pace's name cut short.
function setPace(name) {
  if (state.wasm.lengthBytesUTF8(name) >= state.shared.keyTextBytes) return false;
  state.wasm.stringToUTF8(name, state.wasm._web_pace_name(), state.shared.keyTextBytes);
  return state.wasm._web_set_pace() === 1;
}

// ?pace=NAME|N: a preset's name, fast, or iterations per second.
export function takePace() {
  const asked = new URLSearchParams(location.search).get('pace');
  if (asked === null) return;
  if (!setPace(asked)) {
    say(`The pace "${asked}" in the address is not ${state.shared.paceForms}.`);
    return;
  }
  if (![...paceSelect.options].some((option) => option.value === asked)) {
    paceSelect.add(new Option(`${asked} iterations/s`, asked));
  }
  paceSelect.value = asked;
}

// The selector's pace, in the address too, so that a link to the view carries it. The keys typed next
// are the PC's again.
function choosePace() {
  canvas.focus();
  setPace(paceSelect.value);
  const search = new URLSearchParams(location.search);
  if (paceSelect.value === state.shared.paces[0]) search.delete('pace');
  else search.set('pace', paceSelect.value);
  const query = search.toString();
  history.replaceState(null, '', `${location.pathname}${query ? `?${query}` : ''}${location.hash}`);
}

// One thread per core the browser reports, or ?threads=N.
// A count that is not a whole number is refused on the status line, not read as some other count; one
// past what this build counts with is said to be cut to that.
function threadsWanted() {
  const asked = new URLSearchParams(location.search).get('threads');
  const cores = navigator.hardwareConcurrency || 1;
  if (asked === null) return cores;
  const most = state.shared.mostThreads;
  if (/^[1-9][0-9]*$/.test(asked)) {
    if (Number(asked) <= most) return Number(asked);
    say(`?threads=${asked} is more than the ${most} threads this page counts with; counting with ${most}.`);
    return most;
  }
  say(`?threads=${asked} is not a whole number of threads from 1 up; counting with ${cores}.`);
  return cores;
}

export function run() {
  state.ended = false;
  state.pictureNews = { drawing: 0, finished: 0, pass: 0, at: 0 };
  againButton.hidden = true;
  state.wasm.ccall('web_start', null, ['number'], [threadsWanted()], { async: state.variant !== 'threads' });
  canvas.focus();
  wake();
}

// Whatever stops the program's module (memory it cannot have, a fault in its code) ends the session
// where the user sees it, with Run again.
export function showAbort(what) {
  if (state.aborted) return;
  state.aborted = true;
  state.ended = true;
  showEnd(`The program stopped: ${what}.`);
}

// Where the program could not be loaded: said in the screen's place, fitted as the screen would be,
// with Try again; the buttons, which need the program, are off.
export function showFailure(text) {
  say('');
  fitScreen();
  document.getElementById('failure-text').textContent = text;
  document.getElementById('failure').hidden = false;
  for (const control of document.querySelectorAll('#bar button, #bar select, #strip button')) control.disabled = true;
  document.getElementById('try-again').addEventListener('click', () => location.reload());
  document.getElementById('try-again').focus();
}

function runAgain() {
  if (state.aborted) {
    history.replaceState(null, '', location.pathname + location.search);
    location.reload();
    return;
  }
  history.replaceState(null, '', location.pathname + location.search);
  againButton.hidden = true;
  // The ended program's thread goes a moment after the end: the page waits without blocking.
  if (!state.wasm._web_program_gone()) {
    setTimeout(runAgain, 10);
    return;
  }
  setLinkKeys('');
  say('');
  run();
}

function showStrip(shown) {
  strip.hidden = !shown;
  stripToggle.setAttribute('aria-pressed', String(shown));
  fitScreen();
}

export function showHint() {
  hint.hidden = localStorage.getItem(HINT_SEEN) !== null;
}

// The selectors' rows and the full-screen key's name, from the program's tables (web_constants): the
// paces, fast first, and the sizes a picture is saved at, its own first.
function fillFromTables() {
  const { shared } = state;
  for (const pace of shared.paces) paceSelect.add(new Option(pace, pace));
  const [width, height] = shared.pictureSize;
  const sizes = document.getElementById('save-size');
  for (const { name, block: [across, down] } of shared.shotScales) {
    sizes.add(new Option(`${width * across}×${height * down}`, name));
  }
  document.getElementById('fullscreen').title = shared.fullScreenKey;
  // The picture's keys, from the program's table: <kbd>+</kbd> zoom in, <kbd>-</kbd> zoom out, …
  const keys = document.getElementById('hint-keys');
  shared.pictureKeys.forEach(({ name, does }, at) => {
    const key = document.createElement('kbd');
    key.textContent = name;
    keys.append(at ? ', ' : '', key, ` ${does}`);
  });
  keys.append('; other keys, the arrows too, draw it again');
  const fullscreenHint = document.getElementById('hint-fullscreen');
  fullscreenHint.querySelector('kbd').textContent = shared.fullScreenKey;
  fullscreenHint.hidden = false;
}

export function wireControls() {
  fillFromTables();
  canvas.addEventListener('paste', onPaste);
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) wake();
  });
  addEventListener('pointerdown', startAudio);
  new ResizeObserver(fitScreen).observe(monitor);
  againButton.addEventListener('click', runAgain);
  document.getElementById('save').addEventListener('click', savePicture);
  document.getElementById('movie').addEventListener('click', startOrStopMovie);
  document.getElementById('link').addEventListener('click', copyLink);
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  paceSelect.addEventListener('change', choosePace);
  document.getElementById('save-size').addEventListener('change', () => canvas.focus());
  document.getElementById('link-dialog').addEventListener('close', () => canvas.focus());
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
  // A click beside the screen gives it the keys too. In full screen the picture is alone; a tap on it
  // shows the controls, another hides them.
  monitor.addEventListener('click', () => {
    canvas.focus();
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
