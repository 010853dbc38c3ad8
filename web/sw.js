// The page's offline copy: every file of the page, kept when the worker is
// installed under the name of the build it came with and served from there
// first. A new build brings a new worker, which keeps its own files and
// drops the old ones. scripts/web.sh writes the build's name and its files.
"use strict";

const cacheName = "torvane-@BUILD@";
const files = [@FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(cacheName)
      .then((cache) => cache.addAll(files))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((name) => name.startsWith("torvane-") && name !== cacheName)
          .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// The page's own files from the copy, anything else from the network; a
// visit to the folder itself gets the page.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(
    caches.open(cacheName).then(async (cache) => {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept) {
        return kept;
      }
      if (request.mode === "navigate") {
        const page = await cache.match("index.html");
        if (page) {
          try {
            return await fetch(request);
          } catch (error) {
            return page;
          }
        }
      }
      return fetch(request);
    }),
  );
});
