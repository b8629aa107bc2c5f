// The page's service worker. It keeps one build of the page whole, so that the page opens and works
// without the network after one visit, and it adds the two headers that make the page cross-origin
// isolated to every response of the page's origin, so that a static host which does not send them
// still gets the threaded build. The build puts self.BUILD above this: its version and its files.
'use strict';

const CACHE_PREFIX = 'mandel48-';
const CACHE = `${CACHE_PREFIX}${self.BUILD.version}`;
// Files named after their content are the same file wherever they come from.
const CONTENT_HASHED = /\.[0-9a-f]{10}\.[a-z]+$/;

// The build's page, asking the network only for what the browser's own cache lacks: the files the
// page has just loaded are not fetched twice. index.html is taken from there only when it is this
// build's, so that the cache never holds one build's page beside another's files.
async function fetchForCache(file) {
  let response = await fetch(file, { cache: 'force-cache' });
  if (file === './' && !(await response.clone().text()).includes(`"version":"${self.BUILD.version}"`)) {
    response = await fetch(file, { cache: 'no-cache' });
  }
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const responses = await Promise.all(self.BUILD.files.map(fetchForCache));
    await Promise.all(responses.map((response, at) => cache.put(self.BUILD.files[at], response)));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// A page loaded past the service worker (a hard reload) asks to be taken over again.
self.addEventListener('message', (event) => {
  if (event.data === 'claim') event.waitUntil(self.clients.claim());
});

function isolated(response) {
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

// The kept build first (the page's address with any query), then the network; a content-named file
// from the network is kept too (the other program build, when a page asks for it).
async function respond(request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok && CONTENT_HASHED.test(new URL(request.url).pathname)) await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (new URL(request.url).origin !== self.location.origin || request.method !== 'GET') return;
  event.respondWith(respond(request).then(isolated));
});
