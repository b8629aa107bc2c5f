// Links to a view: the address's key script handed to the program, and a link made from the session.
// A link of version 2 (#v=2&pace=P&keys=...) holds the session as the PC took it, each key at its
// moment on the machine's clock and each change of pace, with the pace it started at: it is replayed
// in the machine's time, without waiting, to the sender's last picture. Version 1 (#v=1&keys=...; a
// link without v is the first form, #keys=...) types each key when the program waits for one.
import { say, showToast } from './live_text.js';
import { state } from './state.js';

const LINK_VERSION = 2;
const FIRST_LINK_VERSION = 1;

// A link's key script for the program, in the machine's time from the pace named (a version 2 link)
// or not (null); a message when it is refused. Written into the program's heap (a script may be far
// larger than its stack) and called only while the program is not running.
export function setLinkKeys(script, pace = null) {
  const { wasm } = state;
  if (pace !== null) {
    const paceBytes = wasm.lengthBytesUTF8(pace);
    if (paceBytes >= state.shared.keyTextBytes) return `the link's pace is not ${state.shared.paceForms}`;
    wasm.stringToUTF8(pace, wasm._web_pace_name(), paceBytes + 1);
  }
  const bytes = wasm.lengthBytesUTF8(script);
  wasm.stringToUTF8(script, wasm._web_link_script(bytes), bytes + 1);
  const problem = wasm._web_set_link_keys(pace === null ? 0 : 1);
  return problem ? wasm.UTF8ToString(problem) : null;
}

// The address's link: null when it has none, { script: null } when its keys are not URL-encoded
// text, { version } for a link of a form this page does not know, else { script, pace } (pace null
// for a first link).
export function linkScript() {
  const hash = location.hash.slice(1);
  let fields;
  if (hash.startsWith('keys=')) {
    fields = { keys: hash.slice('keys='.length) };  // the first form: the rest is the script
  } else {
    fields = Object.fromEntries(hash.split('&').map((field) => {
      const equals = field.indexOf('=');
      return equals < 0 ? [field, ''] : [field.slice(0, equals), field.slice(equals + 1)];
    }));
    if (fields.v === undefined) return null;
    if (fields.v !== String(LINK_VERSION) && fields.v !== String(FIRST_LINK_VERSION)) return { version: fields.v };
  }
  const pace = fields.v === String(LINK_VERSION) ? (fields.pace ?? '') : null;
  try {
    return { script: decodeURIComponent(fields.keys ?? ''), pace: pace === null ? null : decodeURIComponent(pace) };
  } catch {
    return { script: null };
  }
}

export function takeLinkKeys(link) {
  if (link === null) {
    setLinkKeys('');
    return;
  }
  if (link.version !== undefined) {
    const newer = /^[0-9]+$/.test(link.version) && Number(link.version) > LINK_VERSION;
    say(newer
      ? `This link is of version ${link.version}, newer than this page, which reads links up to version ${LINK_VERSION}; nothing typed.`
      : `This link is of version ${link.version}, which this page does not read (it reads ${FIRST_LINK_VERSION} and ${LINK_VERSION}); nothing typed.`);
    return;
  }
  if (link.script === null) {
    say('The keys in the address are not URL-encoded text; nothing typed.');
    return;
  }
  const problem = setLinkKeys(link.script, link.pace);
  if (problem) say(`The keys in the address were not typed: ${problem}.`);
}

// Without the clipboard (a host without https, a browser that refuses it) the link is shown in a field
// of its own, selected, to be copied from there.
function showLinkField(link) {
  const field = document.getElementById('link-field');
  field.value = link;
  document.getElementById('link-dialog').showModal();
  field.select();
}

export async function copyLink() {
  const typed = state.wasm._web_typed_keys();
  if (!typed) {
    say('One of the keys typed has no name in a key script, so no link can replay it.');
    return;
  }
  const script = state.wasm.UTF8ToString(typed);
  const pace = encodeURIComponent(state.wasm.UTF8ToString(state.wasm._web_session_pace()));
  state.lastLink = `${location.origin}${location.pathname}${location.search}#v=${LINK_VERSION}&pace=${pace}&keys=${encodeURIComponent(script)}`;
  try {
    await navigator.clipboard.writeText(state.lastLink);
    showToast('Link copied');
  } catch {
    showLinkField(state.lastLink);
  }
}
