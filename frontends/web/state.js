// Where the page's session stands, shared by its parts: one object, so that every part reads the same
// program and the same flags.
export const state = {
  wasm: null,  // the program's module, once loaded
  shared: null,  // the numbers the program's side names (web_constants)
  variant: null,  // the program's build: 'threads', 'single' or 'scalar'
  shownKind: 0,  // what the canvas shows: 0 before the first frame, shared.picture or shared.textScreen
  image: null,  // the screen's pixels at display memory's resolution, as the canvas takes them
  framePending: false,
  ended: false,
  aborted: false,  // the program's module stopped for good: only a fresh page runs it again
  audio: null,  // the bell's audio, once the page has had a key or a click
  beeps: 0,
  pictureNews: { drawing: 0, finished: 0, pass: 0, at: 0 },  // what the live region told of which picture
  mirroredText: '',  // the text screen as the live region last said it
  replayShown: false,  // the status line counts a long link's keys
  lastLink: null,
  toastTimer: 0,
};
