// What the page says in words: the status line, a word that comes and goes (the link copied), a long
// link's keys counted while they are typed, the end of the session with Run again, and for assistive
// technology the text screen's characters in a live region (the prompt, what is typed, the program's
// messages) and what the picture is doing in the screen's description.
import { state } from './state.js';

const statusLine = document.getElementById('status');
const againButton = document.getElementById('again');
const screenTextRegion = document.getElementById('screen-text');
const screenState = document.getElementById('screen-state');

export function say(text) {
  statusLine.textContent = text;
}

// A word that comes and goes without moving the page.
const TOAST_MS = 2500;
export function showToast(text) {
  const toast = document.getElementById('toast');
  toast.textContent = text;
  toast.hidden = false;
  clearTimeout(state.toastTimer);
  state.toastTimer = setTimeout(() => {
    toast.hidden = true;
  }, TOAST_MS);
}

// A long link's keys take a moment: the status line counts them.
const REPLAY_SHOWN_FROM = 20;
export function showReplay(left) {
  const all = state.wasm._web_link_keys();
  if (all < REPLAY_SHOWN_FROM || (!state.replayShown && left === 0)) return;
  state.replayShown = left > 0;
  say(left > 0 ? `Replaying the link: key ${all - left} of ${all}` : '');
}

// The session's end (the program's or its module's), where the user sees it, with Run again.
export function showEnd(text) {
  say(text);
  againButton.hidden = false;
}

// What the program wrote to its standard output, for a program that ended on the picture.
export function showStandardOutput() {
  screenTextRegion.textContent = state.wasm.UTF8ToString(state.wasm._web_standard_output()).trim();
}

export function describeScreen() {
  const { wasm, shared } = state;
  let description;
  if (state.shownKind === shared.textScreen) {
    const text = wasm.UTF8ToString(wasm._web_text()).trimEnd();
    if (text !== state.mirroredText) {
      state.mirroredText = text;
      screenTextRegion.textContent = text;
    }
    state.limit = '';
    description = state.ended ? 'text screen, the program has ended' : 'text screen';
  } else {
    // The limit as the prompt's line shows it, still in text memory behind the picture.
    state.limit ||= /Broj iteracija:\s*(\S+)/.exec(wasm.UTF8ToString(wasm._web_text()))?.[1] ?? '';
    const progress = wasm._web_waits_for_key() ? 'finished'
      : `pass ${wasm._web_picture_pass()} of ${wasm._web_picture_passes()}`;
    description = `picture: limit ${state.limit || 'unknown'}, ${progress}`;
  }
  if (screenState.textContent !== description) screenState.textContent = description;
}
