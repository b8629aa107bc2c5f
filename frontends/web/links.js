// Links to a view: the address's key script (#v=1&keys=...; a link without v is the first form,
// #keys=...) handed to the program to type, and a link made from the keys the PC took.
import { say, showToast } from './live_text.js';
import { state } from './state.js';

const LINK_VERSION = 1;

// A link's key script for the program; a message when it is refused. Written into the program's heap
// (a script may be far larger than its stack) and called only while the program is not running.
export function setLinkKeys(script) {
  const { wasm } = state;
  const bytes = wasm.lengthBytesUTF8(script);
  wasm.stringToUTF8(script, wasm._web_link_script(bytes), bytes + 1);
  const problem = wasm._web_set_link_keys();
  return problem ? wasm.UTF8ToString(problem) : null;
}

// The address's key script: '' when it has none, null when it is not URL-encoded text, and
// { version } for a link of a form this page does not know.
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
    if (fields.v === undefined) return '';
    if (fields.v !== String(LINK_VERSION)) return { version: fields.v };
  }
  try {
    return decodeURIComponent(fields.keys ?? '');
  } catch {
    return null;
  }
}

export function takeLinkKeys(script) {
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
  state.lastLink = `${location.origin}${location.pathname}${location.search}#v=${LINK_VERSION}&keys=${encodeURIComponent(script)}`;
  try {
    await navigator.clipboard.writeText(state.lastLink);
    showToast('Link copied');
  } catch {
    showLinkField(state.lastLink);
  }
}
