// The PC's screen and its keys: the screen drawn when display memory changed (and only then: at rest
// the page waits for a key or the cursor's next blink), scaled sharply, the cursor over it, the keys
// and pasted text the screen gets handed to the C++ key table, the bell, and the frames that drive it.
import { takeMovie } from './captures.js';
import { describeScreen, showEnd, showReplay, showStandardOutput } from './live_text.js';
import { state } from './state.js';

export const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
const cursor = document.getElementById('cursor');
const monitor = document.getElementById('monitor');
// The screen at its own resolution, and blown up by whole factors: the canvas shows the second
// scaled linearly the rest of the way, so that every picture pixel is one size (sharp scaling).
const source = document.createElement('canvas');
const sourceContext = source.getContext('2d', { alpha: false });
const whole = document.createElement('canvas');
const wholeContext = whole.getContext('2d', { alpha: false });
// Keys typed before the program has loaded: from the page's first moment (index.html keeps them
// until this script runs), then here.
const { events: earlyKeys, keep: keepBeforeThePage } = self.keysBeforeThePage ?? { events: [] };

export function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(() => {});
}

// Straight calls, not ccall: while the single-thread build's program sleeps, ccall would take this
// call for an asynchronous one.
export function typeKey(code, key, modifiers) {
  const { wasm, shared } = state;
  wasm.stringToUTF8(code, wasm._web_key_code(), shared.keyTextBytes);
  wasm.stringToUTF8(key, wasm._web_key_name(), shared.keyTextBytes);
  const action = wasm._web_map_key(modifiers);
  if (action === shared.actionFullscreen) {
    toggleFullscreen();
  } else if (action === shared.actionCtrlBreak) {
    if (!state.ended) wasm._web_ctrl_break();
  } else if (action === shared.actionType) {
    if (!state.ended) wasm._web_type_mapped();
  }
  wasm.wakeProgram?.();  // the single-thread build's program, asleep until a key comes
  wake();
  return action !== 0;
}

// Before the program has loaded, the bits are not known yet: the keys wait as their events.
const modifiersOf = (event) => {
  const { shared } = state;
  return (event.shiftKey ? shared.shift : 0) | (event.ctrlKey ? shared.ctrl : 0) | (event.altKey ? shared.alt : 0);
};

// The browser's own keys stay the browser's: Tab and Shift+Tab (into and out of the PC's screen),
// the function keys, and keys held with Ctrl, Alt or Meta, none of which the program reads, save
// Ctrl+Pause and Ctrl+ScrollLock (Ctrl-Break) and Alt+Enter (full screen). Text typed with AltGr is
// text. After the end every key is the browser's.
function isBrowsersKey(event) {
  if (state.ended || event.key === 'Tab' || event.metaKey || /^F\d+$/.test(event.key)) return true;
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
  if (state.aborted || isBrowsersKey(event)) return;
  if (!state.wasm) {
    earlyKeys.push(event);
    event.preventDefault();
    return;
  }
  // Keys the program uses are not also the browser's.
  if (typeKey(event.code, event.key, modifiersOf(event))) event.preventDefault();
}

// The screen takes its keys from here on.
export function takeKeys() {
  canvas.removeEventListener('keydown', keepBeforeThePage);
  canvas.addEventListener('keydown', onKeyDown);
}

// The keys typed while the page and the program loaded, once it runs, less the browser's own.
export function typeEarlyKeys() {
  for (const event of earlyKeys.splice(0)) {
    if (!isBrowsersKey(event)) typeKey(event.code, event.key, modifiersOf(event));
  }
}

// Pasted text is typed, a character at a time (a line break as Enter), as far as the PC's buffer
// takes it.
export function onPaste(event) {
  if (!state.wasm || state.ended) return;
  event.preventDefault();
  const text = event.clipboardData?.getData('text/plain') ?? '';
  for (const character of text.replace(/\r\n?/g, '\n')) {
    if (character === '\n') typeKey('Enter', 'Enter', 0);
    else typeKey('', character, 0);
  }
}

// The screen at 4:3 in the space the page leaves, whichever resolution display memory has; the
// canvas has a pixel for each of the display's.
// Before the program has loaded (or when it cannot), at the canvas's own shape. The monitor's padding
// is the focus ring's room.
export function fitScreen() {
  const outer = monitor.getBoundingClientRect();
  const room = parseFloat(getComputedStyle(monitor).paddingLeft);
  const box = { left: outer.left + room, top: outer.top + room, width: outer.width - 2 * room,
    height: outer.height - 2 * room };
  let width = box.width;
  const [across, down] = state.shared?.aspect ?? [canvas.width, canvas.height];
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
  if (state.wasm) placeCursor();
}

// Sharp scaling: nearest to the largest whole multiple that fits, then linear to the canvas.
function present() {
  if (!state.shownKind) return;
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
  for (let from = 0, to = 0; to < rgba.length; from += 3, to += 4) {
    rgba[to] = rgb[from];
    rgba[to + 1] = rgb[from + 1];
    rgba[to + 2] = rgb[from + 2];
    rgba[to + 3] = 255;
  }
}

function draw(kind) {
  const { wasm, shared } = state;
  const [width, height] = kind === shared.picture ? shared.pictureSize : shared.textScreenSize;
  if (kind !== state.shownKind) {
    source.width = width;
    source.height = height;
    state.image = sourceContext.createImageData(width, height);
    state.shownKind = kind;
  }
  // Only the rows drawn anew: on the text screen, those where something was typed or written.
  const first = wasm._web_changed_first_row();
  const end = wasm._web_changed_end_row();
  if (first >= end) return;
  const start = wasm._web_screen() + first * width * 3;
  toRgba(wasm.HEAPU8.subarray(start, start + (end - first) * width * 3),
    state.image.data.subarray(first * width * 4, end * width * 4));
  sourceContext.putImageData(state.image, 0, 0, 0, first, width, end - first);
  present();
}

// The screen as display memory gives it, before scaling: RGBA.
export const screenPixels = () => ({
  width: source.width, height: source.height,
  rgba: Array.from(sourceContext.getImageData(0, 0, source.width, source.height).data),
});

export function startAudio() {
  if (state.audio) return;
  const Context = self.AudioContext || self.webkitAudioContext;
  if (Context) state.audio = new Context();
}

// The PC speaker's beep, when the program's side says: a short square wave.
export function beep() {
  state.beeps += 1;
  const { audio, shared } = state;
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
export function wake() {
  if (state.framePending || state.aborted || !state.wasm) return;
  state.framePending = true;
  requestAnimationFrame(frame);
}

// Frames go on while something may move: the program draws, a link's keys wait to be typed, or the
// screen just changed. At rest the cursor blinks by itself (a CSS animation over the canvas).
function scheduleNext(kind) {
  const { wasm } = state;
  if (kind || !wasm._web_waits_for_key() || wasm._web_link_keys_left() > 0) wake();
}

// The PC's underline cursor, over the canvas at its cell's underline rows, in its cell's colour.
function placeCursor() {
  const { wasm, shared } = state;
  const cell = wasm._web_cursor_cell();
  cursor.hidden = cell < 0 || state.shownKind !== shared.textScreen;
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
  state.framePending = false;
  if (state.aborted) return;
  const { wasm } = state;
  if (!state.ended) showReplay(wasm._web_type_link_keys());
  const kind = wasm._web_frame();
  if (kind) {
    draw(kind);
    placeCursor();
  }
  describeScreen();
  takeMovie();
  if (!state.ended && wasm._web_ended()) {
    state.ended = true;
    showEnd(`The program ended with exit code ${wasm._web_exit_code()}.`);
    if (state.shownKind === state.shared.picture) showStandardOutput();
    wake();  // what the program wrote, now on the screen
    return;
  }
  scheduleNext(kind);
}

// The cursor blinks at the display adapter's rate, as a CSS animation.
export function setCursorPeriod(milliseconds) {
  cursor.style.animationDuration = `${milliseconds}ms`;
}
