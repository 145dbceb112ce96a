// Offline worker of the hosted web build: keeps the whole package in a cache, answers page loads from it,
// and installs a later version only after the page has approved it.
/* eslint-env serviceworker */
"use strict";

// The build writes the package list here (the same as version.json), so a new package is a new worker.
const PACKAGE = /*__QV_PACKAGE__*/ null;

const CACHE_PREFIX = "qv-offline-";
const APPROVAL_CACHE = "qv-update-approval";
const APPROVAL_KEY = "/__qv/approved-version";
// Each cached file carries the revision it was fetched at.
const REVISION_HEADER = "x-qv-revision";

let packagePromise = null;
function loadPackage() {
  packagePromise ??= PACKAGE
    ? Promise.resolve(PACKAGE)
    : fetch("version.json", { cache: "no-store" }).then((r) => {
        if (!r.ok) throw new Error(`version.json answered ${r.status}`);
        return r.json();
      });
  return packagePromise;
}

const cacheName = (version) => CACHE_PREFIX + version;

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const pkg = await loadPackage();
      const first = !self.registration.active;
      if (!first) {
        const approval = await caches.open(APPROVAL_CACHE);
        const answer = await approval.match(APPROVAL_KEY);
        const approved = answer ? (await answer.text()).trim() : null;
        if (approved !== pkg.version) throw new Error(`update to ${pkg.version} not approved`);
      }
      const cache = await caches.open(cacheName(pkg.version));
      const older = [];
      for (const name of await caches.keys())
        if (name.startsWith(CACHE_PREFIX) && name !== cacheName(pkg.version)) older.push(await caches.open(name));
      await Promise.all(
        pkg.files.map(async (f) => {
          // Files the installed version already holds at the same revision are copied, so an update downloads
          // only what changed (the size the update prompt announced).
          const revision = f.revision ?? "";
          for (const old of older) {
            const kept = await old.match(f.url);
            if (kept && (kept.headers.get(REVISION_HEADER) ?? "") === revision) {
              await cache.put(f.url, kept);
              return;
            }
          }
          const res = await fetch(new Request(f.url, { cache: "reload" }));
          if (!res.ok) throw new Error(`${f.url} answered ${res.status}`);
          const headers = new Headers(res.headers);
          headers.set(REVISION_HEADER, revision);
          await cache.put(f.url, new Response(res.body, { status: res.status, statusText: res.statusText, headers }));
        }),
      );
      if (first) await self.skipWaiting();
    })(),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      const pkg = await loadPackage();
      const keep = cacheName(pkg.version);
      for (const name of await caches.keys()) {
        if ((name.startsWith(CACHE_PREFIX) && name !== keep) || name === APPROVAL_CACHE) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET") return;
  const url = new URL(req.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(
    (async () => {
      const pkg = await loadPackage();
      const cache = await caches.open(cacheName(pkg.version));
      if (req.mode === "navigate" && !url.pathname.includes("/downloads/")) {
        const page = await cache.match("index.html");
        if (page) return page;
        return fetch(req);
      }
      const hit = await cache.match(req);
      return hit ?? fetch(req);
    })(),
  );
});

self.addEventListener("message", (event) => {
  const msg = event.data;
  if (msg?.type === "GET_MANIFEST" && event.ports[0]) {
    const port = event.ports[0];
    loadPackage().then(
      (pkg) => port.postMessage({ type: "MANIFEST", version: pkg.version, files: pkg.files }),
      () => port.postMessage({ type: "MANIFEST_FAILED" }),
    );
  } else if (msg?.type === "SKIP_WAITING") {
    event.waitUntil(self.skipWaiting());
  }
});
