// Keeps the page's own files, so that it opens and converts offline after
// its first visit. It answers from what it keeps, and asks the network only
// for what it does not keep (nothing the page itself loads).
const CACHE = "@OMBREL_SITE_CACHE@";
const FILES = ["./", "index.html", "page.js", "convert-worker.js", "style.css", "manifest.webmanifest",
               "icon.svg", "ombrel_web.js", "ombrel_web.wasm"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, {ignoreSearch: true}))
    .then((kept) => kept || fetch(event.request)));
});
