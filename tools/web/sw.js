// The service worker of the browser build: the game offline, and one build a run.
// tools/web/build.sh writes in the build's name (a hash of every file it serves)
// and its files. Each build has its cache; the page is answered from it first.
// A newer build is fetched whole while the older one plays, and waits: it takes
// over at the next start (the page asks it to, before anything of its own runs),
// and then drops the older caches.
var BUILD = '@BUILD@';
var FILES = /*@FILES@*/[];
var CACHE = 'hammerstone-' + BUILD;

self.addEventListener('install', function (event) {
  // The page registers this once it has every file, so on a first visit these
  // come from the browser's HTTP cache; an update downloads them here.
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'no-cache' }); }));
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return /^hammerstone-/.test(n) && n !== CACHE; })
                            .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', function (event) {
  var req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  // The page at any address (?level=3) is the one page; the replays keep their names.
  var key = req.mode === 'navigate' ? new Request('./') : req;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key, { ignoreSearch: req.mode === 'navigate' }).then(function (hit) {
      return hit || fetch(req);
    });
  }));
});
