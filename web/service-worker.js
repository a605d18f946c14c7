// Keeps the page's four files, so that the page still runs after its first visit where the
// network fails. Each request goes to the network first, so that a new release is taken as
// soon as it is there; the copy kept answers only when the network gives no answer at all
// (an answer such as "not found" is the page's to hear). The files are kept afresh on each
// visit that the network answers.
"use strict";
const Kept = "quorvantel-page";
const PageFiles = ["./", "index.html", "quorvantel.js", "quorvantel.wasm", "favicon.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(Kept).then((cache) => cache.addAll(PageFiles))
                    .then(() => self.skipWaiting()));
});

// Takes the page that registered it at once, not from its next load on.
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(fetch(event.request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(Kept).then((cache) => cache.put(event.request, copy));
    }
    return response;
  }, (failure) => caches.match(event.request, { ignoreSearch: true })
                    .then((kept) => kept || Promise.reject(failure))));
});
