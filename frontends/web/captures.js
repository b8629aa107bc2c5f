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

// The saved picture is named after its view: the limit's value and the zooms in from the whole set, as
// the program has them (mandel48-300-zoom3.png, $FF typed is 255; zoom-1 is one out).
const viewName = () => `mandel48-${state.wasm._web_picture_limit()}-zoom${state.wasm._web_zoom_count()}`;

// The graphics window's picture, whatever the screen shows, at the size chosen, as the headless runner
// writes it (its --shots files): its own 320 by 200 with pixels 1.2 times as tall as wide (the original
// monitor's 4:3), or with each pixel a block of the shot scale's square pixels, named for its scale.
export function savePicture() {
  const { wasm, shared } = state;
  // On the text screen there is no picture to save.
  if (state.shownKind !== shared.picture) {
    say('There is no picture on the screen to save: type a limit and Enter first.');
    return;
  }
  const chosen = document.getElementById('save-size').value;
  const { name, block: [across, down] } = shared.shotScales.find((scale) => scale.name === chosen);
  const size = wasm._web_picture_png(across, down);
  if (!size) {
    say('The picture could not be saved: libpng could not encode it.');
    return;
  }
  const start = wasm._web_picture_png_bytes();
  const suffix = across === 1 && down === 1 ? '' : `-${name}`;
  download(new Blob([wasm.HEAPU8.slice(start, start + size)], { type: 'image/png' }), `${viewName()}${suffix}.png`);
}

// Save movie: the next picture's drawing (or the rest of the one being drawn) as a GIF, downloaded
// once the picture is finished or stopped; pressed while it records, what it has so far (the button
// stays pressed until takeMovie has taken it).
const movieButton = document.getElementById('movie');
export function startOrStopMovie() {
  state.wasm._web_movie_start_or_stop();
  if (state.wasm._web_movie_state() !== state.shared.movieRecording) {
    takeMovie();
    return;
  }
  movieButton.setAttribute('aria-pressed', 'true');
  say('Recording the next picture as a movie…');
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
