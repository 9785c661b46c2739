// The service worker: keeps every file of the program (listed by the build,
// with a version that changes with their contents) so that after one visit it
// starts with no network. Files are answered from that store first.
const worker = self as unknown as ServiceWorkerGlobalScope;
declare const BUNSU_FILES: string[];
declare const BUNSU_VERSION: string;

const store = `bunsu-${BUNSU_VERSION}`;
export {};

worker.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(store);
    // Taken through the browser's own cache: the page has just fetched most of them.
    await cache.addAll(BUNSU_FILES);
    await worker.skipWaiting();
  })());
});

worker.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key.startsWith("bunsu-") && key !== store) await caches.delete(key);
    await worker.clients.claim();
  })());
});

worker.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== worker.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(store);
    const url = new URL(request.url);
    // The page itself is one file whatever its address says (?seed=...).
    const key = request.mode === "navigate" ? new URL("./", worker.location.href).href : url.href;
    const hit = await cache.match(key, { ignoreSearch: true });
    if (hit) return hit;
    return fetch(request);
  })());
});
