// Keeps the game for playing with no network: every file of this build is cached when the worker
// installs, and served from the cache first. A new build has a new cache name; the old one goes
// once the new worker takes over.
const CACHE = "fizz-__FIZZ_VERSION__";
const FILES = __FIZZ_FILES__;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("fizz-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  // The page with any query (?autoplay...) is the one page.
  const key = url.pathname.endsWith("/") ? new URL("./", self.location).href : url.origin + url.pathname;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(key).then((hit) => hit || fetch(event.request))));
});
