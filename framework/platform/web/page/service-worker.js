// Keeps the game's files so it starts with no network. Every file is asked
// for fresh first (so the page, its script and its wasm never mix versions)
// and comes from the cache only when the network fails; the leaderboard's API is never cached, so
// with no network it fails through the game's own error handler.
"use strict";
importScripts("files.js");
var built = self.kestrumbleFiles || {};
// One cache per build: a new build's files never mix with an old one's.
var CACHE = "kestrumble-" + (built["kestrumble.wasm"] || "unbuilt");
var FILES = ["./", "index.html", "page.js", "page.css", "files.js", "manifest.webmanifest", "icon.svg"]
  .concat(Object.keys(built).map(function (k) { return built[k]; }));

self.addEventListener("install", function (e) {
  e.waitUntil(caches.open(CACHE).then(function (c) { return c.addAll(FILES); }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener("activate", function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k !== CACHE; }).map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (e) {
  var url = new URL(e.request.url);
  if (e.request.method !== "GET" || url.origin !== location.origin || url.pathname.indexOf("/v1/") === 0) return;
  e.respondWith(fetch(e.request).then(function (r) {
    if (r.ok) {
      var copy = r.clone();
      caches.open(CACHE).then(function (c) { c.put(e.request, copy); });
    }
    return r;
  }).catch(function () { return caches.match(e.request, { ignoreSearch: true }); }));
});
