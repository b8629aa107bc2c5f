// What the page says in words: the status line, a word that comes and goes (the link copied), a long
// link's keys counted while they are typed, the end of the session with Run again, and for assistive
// technology the text screen's characters in a live region (the prompt, what is typed, the program's
// messages, the prompt's lines marked with their language), what the picture is doing in the screen's
// description, and the picture's progress and end in a live region of their own.
import { state } from './state.js';

const statusLine = document.getElementById('status');
const againButton = document.getElementById('again');
const screenTextRegion = document.getElementById('screen-text');
const screenState = document.getElementById('screen-state');
const pictureNews = document.getElementById('picture-news');
const caption = document.getElementById('caption');
const CAPTION_LINES = 2;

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

// The text screen for the live region, line by line: the lines the program writes in its prompt's
// language (the prompt and its refusal, both beginning with the prompt's words) marked with it.
function mirrorText(text) {
  const { limitPrompt, limitLanguage } = state.shared;
  const promptWords = limitPrompt.slice(0, limitPrompt.indexOf(':'));
  screenTextRegion.replaceChildren(...text.split('\n').flatMap((line, at) => {
    const shown = document.createElement('span');
    shown.textContent = line;
    if (line.startsWith(promptWords)) shown.lang = limitLanguage;
    return at ? ['\n', shown] : [shown];
  }));
  caption.textContent = text.split('\n').filter((line) => line.trim()).slice(-CAPTION_LINES).join('\n');
}

// The picture's progress and end, told once each: its end always, a pass only when the last word
// about the picture is at least PROGRESS_EVERY_MS old, so that at the fast pace (a picture in a
// blink) only its end is said, and at a period's pace a pass every few seconds at most.
const PROGRESS_EVERY_MS = 5000;
function tellPicture(drawing, pass, passes, limit) {
  const { wasm } = state;
  const begun = wasm._web_pictures_begun();
  const news = state.pictureNews;
  if (drawing) {
    if (news.drawing !== begun) Object.assign(news, { drawing: begun, pass, at: performance.now() });
    if (pass === news.pass || performance.now() - news.at < PROGRESS_EVERY_MS) return;
    Object.assign(news, { pass, at: performance.now() });
    pictureNews.textContent = `Drawing the picture: pass ${pass} of ${passes}.`;
  } else if (news.finished !== begun) {
    news.finished = begun;
    pictureNews.textContent = `Picture finished: limit ${limit}, zoom ${wasm._web_zoom_count()}.`;
  }
}

export function describeScreen() {
  const { wasm, shared } = state;
  let description;
  if (state.shownKind === shared.textScreen) {
    const text = wasm.UTF8ToString(wasm._web_text()).trimEnd();
    if (text !== state.mirroredText) {
      state.mirroredText = text;
      mirrorText(text);
    }
    description = state.ended ? 'text screen, the program has ended' : 'text screen';
  } else {
    caption.textContent = '';
    const limit = wasm._web_picture_limit();
    let progress;
    if (state.ended) {
      progress = 'the program has ended';
    } else {
      const [pass, passes, drawing] = [wasm._web_picture_pass(), wasm._web_picture_passes(), !wasm._web_waits_for_key()];
      progress = drawing ? `pass ${pass} of ${passes}` : 'finished';
      tellPicture(drawing, pass, passes, limit);
    }
    description = `picture: limit ${limit}, ${progress}`;
  }
  if (screenState.textContent !== description) screenState.textContent = description;
}
