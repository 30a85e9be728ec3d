// The page's offline copy: this build's files, kept in a cache named for the build, so a visit with
// no network plays the game the last visit loaded. tools/web/finish_page.py writes the build's
// version and its files in below.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;
const CACHE = 'kickroll-' + BUILD;

// A new build fetches all of its files before it takes over: a half-cached build never serves.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES.map((name) => new Request(name, {cache: 'reload'})));
    await self.skipWaiting();
  })());
});

// Once this build serves, the caches of older builds go.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('kickroll-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The build's files come from the cache; the page itself too (its address may carry a query).
// Anything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== location.origin) return;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' && (name === '' || name === 'index.html')) name = 'index.html';
  if (!FILES.includes(name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(name);
    return hit || fetch(request);
  })());
});
