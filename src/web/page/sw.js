// Keeps the page's own files, so that it opens and converts offline after
// its first visit. It answers from what it keeps, and asks the network only
// for what it does not keep: the HEIF module, fetched with the first HEIF
// photo and kept from then on (it is not fetched with the page, which it
// would make half as large again).
const CACHE = "@OMBREL_SITE_CACHE@";
const FILES = ["./", "index.html", "page.js", "convert-worker.js", "style.css", "manifest.webmanifest",
               "icon.svg", "ombrel_web.js", "ombrel_web.wasm"];
const ON_DEMAND = ["ombrel_web_heif.js", "ombrel_web_heif.wasm"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

async function answer(request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(request, {ignoreSearch: true});
  if (kept) return kept;
  const fetched = await fetch(request);
  const name = new URL(request.url).pathname.split("/").pop();
  if (fetched.ok && ON_DEMAND.includes(name)) await cache.put(request, fetched.clone());
  return fetched;
}

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(answer(event.request));
});
