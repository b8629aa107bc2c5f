// What the page saves: the picture as a PNG (at display memory's size or each pixel a block of the
// monitor's shape), named after its view, and the next picture's drawing as a GIF movie.
import { say } from './live_text.js';
import { state } from './state.js';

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

// The saved picture is named after its view: the limit and the zooms in from the whole set, as the
// program's view has them (mandel48-300-zoom3.png; zoom-1 is one out).
const viewName = () => `mandel48-${state.limit}-zoom${state.wasm._web_zoom_count()}`;

// The graphics window's picture, whatever the screen shows, at the size chosen: its own 320 by 200
// with pixels 1.2 times as tall as wide (the original monitor's 4:3), or with each pixel a block of
// the shot scale's square pixels, named for its scale.
export async function savePicture() {
  const { wasm, shared } = state;
  // On the text screen there is no picture to save.
  if (state.shownKind !== shared.picture) {
    say('There is no picture on the screen to save: type a limit and Enter first.');
    return;
  }
  const [width, height] = shared.pictureSize;
  const start = wasm._web_window();
  const indices = wasm.HEAPU8.slice(start, start + width * height);
  const palette = wasm.HEAPU8.slice(wasm._web_palette(), wasm._web_palette() + shared.paletteBytes);
  const chosen = document.getElementById('save-size').value;
  const { name, block: [across, down] } = shared.shotScales.find((scale) => scale.name === chosen);
  if (across === 1 && down === 1) {
    download(await indexedPng(width, height, indices, palette, ...shared.monitorPixels), `${viewName()}.png`);
    return;
  }
  const large = new Uint8Array(width * across * height * down);
  for (let y = 0; y < height * down; ++y) {
    for (let x = 0; x < width * across; ++x) large[y * width * across + x] = indices[Math.floor(y / down) * width + Math.floor(x / across)];
  }
  download(await indexedPng(width * across, height * down, large, palette, 1, 1), `${viewName()}-${name}.png`);
}

// Save movie: the next picture's drawing (or the rest of the one being drawn) as a GIF, downloaded
// once the picture is finished or stopped; pressed while it records, what it has so far.
const movieButton = document.getElementById('movie');
export function startOrStopMovie() {
  state.wasm._web_movie_start_or_stop();
  const recording = state.wasm._web_movie_state() === state.shared.movieRecording;
  movieButton.setAttribute('aria-pressed', String(recording));
  if (recording) say('Recording the next picture as a movie…');
  else takeMovie();
}

export function takeMovie() {
  const { wasm, shared } = state;
  const movie = wasm._web_movie_state();
  if (movie === shared.movieRecording || movieButton.getAttribute('aria-pressed') !== 'true') return;
  movieButton.setAttribute('aria-pressed', 'false');
  if (movie !== shared.movieDone) {
    say('No picture was drawn while the movie recorded.');
    return;
  }
  const start = wasm._web_movie_bytes();
  const name = `mandel48${shared.movieExtension}`;
  download(new Blob([wasm.HEAPU8.slice(start, start + wasm._web_movie_size())], { type: shared.movieType }), name);
  wasm._web_movie_taken();
  say(`Movie saved as ${name}.`);
}
