// The page's side of the browser build, run before the game starts. The C++ side
// is src/platform/sdl/web_page.cpp; the page itself, tools/web/index.html, gives
// Module.hsListing (packages.json) and Module.hsPage (its cover, bar and notices).
//   - packages: core before the game starts, the others one after another in the
//     order a player needs them; a level tapped early moves its own to the front
//     and waits for them (hsLevelWaits). A failed download is tried again, later
//     each time, and said on the page; a package is unpacked in slices of a few
//     milliseconds so that a level never stops for one;
//   - saves: /save is read from IndexedDB before the game starts and written
//     through after every save; a failed write is said and tried again;
//   - a hidden tab or a phone turned upright sends the game the app-suspend event,
//     and the browser's back is the game's back key;
//   - the game's state for the page: window.hammerstone.state(), and each change
//     of screen in the console.

Module['preRun'] = Module['preRun'] || [];
Module['postRun'] = Module['postRun'] || [];

var hsPage = Module['hsPage'];

// Pixels per CSS pixel for the canvas: the screen's, but no more than puts as many
// pixels on a logical unit as the pictures have.
Module['hsPixelRatio'] = function () {
  var dpr = window.devicePixelRatio || 1;
  var ppu = (Module['hsListing'] && Module['hsListing'].pixelsPerUnit) || 3;
  var units = Math.min(window.innerWidth / 480, window.innerHeight / 320) || 1;
  return Math.max(1, Math.min(dpr, ppu / units));
};

// --- packages -------------------------------------------------------------

(function () {
  var listing = Module['hsListing'];
  var byName = {};
  listing.packages.forEach(function (p) { byName[p.name] = p; });
  var arrived = {};
  var queue = listing.packages.slice(1).map(function (p) { return p.name; });
  var loading = null;     // the package on its way
  var received = {};      // bytes of it so far, by name
  var WORDS = { core: 'the game', world1: 'the pictures of world 1', world2: 'the pictures of world 2',
                world3: 'the pictures of world 3', pictures: 'the endings', effects: 'the sounds' };
  function words(name) { return WORDS[name] || (/^music/.test(name) ? 'the music' : name); }

  // One download, with its progress for the bar; a short or long body is a failure.
  // An XMLHttpRequest, not fetch(): tools that model the page's loading (Lighthouse's
  // simulation) see that what runs on its arrival waits for it, and fetch() hides
  // that, so they took the whole chain as fetched at once.
  function download(p) {
    return new Promise(function (done, fail) {
      var xhr = new XMLHttpRequest();
      xhr.open('GET', p.file);
      xhr.responseType = 'arraybuffer';
      xhr.onprogress = function (e) {
        // Over the wire the bytes may be compressed: the share of them is what counts.
        var share = e.lengthComputable && e.total ? e.loaded / e.total : Math.min(1, e.loaded / p.bytes);
        received[p.name] = Math.floor(share * p.bytes);
        hsPage.progress();
      };
      xhr.onload = function () {
        if (xhr.status !== 200) return fail(new Error('HTTP ' + xhr.status));
        var out = new Uint8Array(xhr.response);
        if (out.length < p.bytes) return fail(new Error('cut off after ' + out.length + ' of ' + p.bytes + ' bytes'));
        if (out.length > p.bytes) return fail(new Error('more than the ' + p.bytes + ' bytes expected'));
        received[p.name] = p.bytes;
        done(out);
      };
      xhr.onerror = function () { fail(new Error('the connection failed')); };
      xhr.onabort = function () { fail(new Error('the download was stopped')); };
      xhr.send();
    });
  }

  // A failed download is tried again 1, 2, 4 ... 30 s later, or at once when the
  // browser is back online; meanwhile the packages after it go on.
  var failures = {};
  var notBefore = {};
  function failed(p, e) {
    var offline = navigator.onLine === false;
    var why = offline ? 'the browser is offline' : e.message;
    var wait = Math.min(1000 * Math.pow(2, failures[p.name] || 0), 30000);
    failures[p.name] = (failures[p.name] || 0) + 1;
    notBefore[p.name] = Date.now() + wait;
    console.warn('hammerstone: ' + p.file + ' could not be fetched (' + why + '); trying again in ' + wait + ' ms');
    hsPage.notice('net', offline ? 'No connection: ' + words(p.name) + ' will come when it is back.'
                                 : 'Could not fetch ' + words(p.name) + ' (' + why + '). Trying again in ' +
                                   Math.round(wait / 1000) + ' s.');
    return wait;
  }
  window.addEventListener('online', function () {
    notBefore = {};
    if (retry) retry();
  });
  var retry = null;

  // Into /assets a few files at a time, each slice a few milliseconds at most.
  function unpack(p, data) {
    return new Promise(function (done) {
      var i = 0;
      function slice() {
        var start = performance.now();
        while (i < p.files.length && performance.now() - start < 4) {
          var f = p.files[i++];
          var path = '/assets/' + f[0];
          FS.createPath('/', path.slice(1, path.lastIndexOf('/')), true, true);
          FS.writeFile(path, data.subarray(f[1], f[2]));
        }
        if (i < p.files.length) setTimeout(slice, 0);
        else done();
      }
      // Not in the task that took the download: that one has made its buffer already.
      setTimeout(slice, 0);
    });
  }

  function get(name) {
    var p = byName[name];
    received[name] = 0;
    return download(p).then(function (data) { return unpack(p, data); }).then(function () {
      arrived[name] = true;
      delete failures[name];
      if (!Object.keys(failures).length) hsPage.notice('net', null);
      console.log('hammerstone: package ' + name + ' in');
    });
  }

  function next() {
    retry = null;
    if (hsPage.stopped()) return;
    var now = Date.now();
    var i = 0;
    while (i < queue.length && (notBefore[queue[i]] || 0) > now) i++;
    if (i === queue.length) {
      if (!queue.length) return hsPage.allArrived();
      // Each one left is waiting for its next try.
      var soonest = Math.min.apply(null, queue.map(function (n) { return notBefore[n]; }));
      var timer = setTimeout(next, Math.max(0, soonest - now));
      retry = function () { clearTimeout(timer); next(); };
      return;
    }
    loading = queue.splice(i, 1)[0];
    get(loading).then(function () {
      loading = null;
      Module['_hs_assets_arrived']();
      hsPage.progress();
      next();
    }, function (e) {
      // It keeps its place: first again once its wait is over.
      failed(byName[loading], e);
      queue.unshift(loading);
      loading = null;
      hsPage.progress();
      next();
    });
  }

  // The game cannot start without core: it is tried until it comes.
  function getCore() {
    return get('core').catch(function (e) {
      var wait = failed(byName.core, e);
      return new Promise(function (done) {
        var timer = setTimeout(done, wait);
        retry = function () { clearTimeout(timer); done(); };
      }).then(getCore);
    });
  }

  Module['preRun'].push(function () {
    Module['addRunDependency']('hs-core');
    getCore().then(function () {
      retry = null;
      Module['removeRunDependency']('hs-core');
    });
  });
  // The rest waits for the title to be up, so that the game's start-up has the
  // thread and the link to itself; a level that waits for them, or a tab that
  // draws nothing (a hidden one), starts them at once.
  var chainStarted = false;
  function startChain() {
    if (chainStarted) return;
    chainStarted = true;
    next();
  }
  Module['postRun'].push(function () { setTimeout(startChain, 3000); });
  Module['hsFramePresented'] = function () {
    hsPage.framePresented();
    // The frames after the first still read the levels and the title's pictures.
    var frames = 3;
    (function wait() {
      if (frames-- > 0) requestAnimationFrame(wait);
      else setTimeout(startChain, 0);
    })();
  };

  Module['hsAssetsPending'] = function () {
    return loading !== null || queue.length > 0;
  };
  Module['hsFailures'] = function () { return Object.keys(failures); };
  Module['hsArrived'] = function (name) { return !!arrived[name]; };

  // What the bar shows: the bytes of the packages waited for.
  function share(names) {
    var done = 0, all = 0;
    names.forEach(function (n) {
      all += byName[n].bytes;
      done += arrived[n] ? byName[n].bytes : (received[n] || 0);
    });
    return { done: done, all: all };
  }
  Module['hsProgress'] = function () {
    var names = waitingFor.length ? waitingFor : ['core'];
    return share(names);
  };

  // Asked by the game before every tick of a level: 1 while its pictures are not
  // all in. Its packages go first, then its music.
  var waitingFor = [];
  Module['hsLevelWaits'] = function (level) {
    if (level && hsPage.upright()) Module['_hs_suspend']();
    var needs = level ? listing.levels[level] : null;
    var missing = needs ? needs.pictures.filter(function (n) { return !arrived[n]; }) : [];
    if (!missing.length) {
      if (waitingFor.length) {
        waitingFor = [];
        hsPage.waiting(null);
      }
      return 0;
    }
    if (!waitingFor.length) {
      var first = missing.concat(needs.music ? [needs.music] : []);
      queue = first.filter(function (n) { return n !== loading && !arrived[n]; })
                   .concat(queue.filter(function (n) { return first.indexOf(n) < 0; }));
      waitingFor = missing;
      hsPage.waiting(level);
      startChain();
    }
    return 1;
  };
})();

// --- saves ------------------------------------------------------------------

Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  Module['addRunDependency']('hs-saves');
  FS.syncfs(true, function (error) {
    if (error) console.warn('hammerstone: saved progress could not be read (' + error + ')');
    Module['removeRunDependency']('hs-saves');
  });
});

// The save folder written to IndexedDB in one transaction, in the layout emscripten's
// IDBFS reads back at the next start. Its own write path reports a transaction
// that aborts (a full quota does that at commit, after every request succeeded),
// which IDBFS's never does; a write that failed is tried again at the next save.
(function () {
  var writing = false;
  var again = false;
  var db = null;

  function openDb() {
    if (db) return Promise.resolve(db);
    return new Promise(function (done, fail) {
      var req = indexedDB.open('/save', 21);
      req.onupgradeneeded = function () {
        if (!req.result.objectStoreNames.contains('FILE_DATA')) req.result.createObjectStore('FILE_DATA');
      };
      req.onsuccess = function () { db = req.result; done(db); };
      req.onerror = function () { fail(req.error); };
    });
  }

  function entries() {
    var out = {};
    (function walk(dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var st = FS.stat(path);
        if (FS.isDir(st.mode)) {
          out[path] = { timestamp: st.mtime, mode: st.mode };
          walk(path);
        } else if (FS.isFile(st.mode)) {
          out[path] = { timestamp: st.mtime, mode: st.mode, contents: FS.readFile(path) };
        }
      });
    })('/save');
    return out;
  }

  function store() {
    return openDb().then(function (db) {
      return new Promise(function (done, fail) {
        var local = entries();
        var tx = db.transaction(['FILE_DATA'], 'readwrite');
        var files = tx.objectStore('FILE_DATA');
        Object.keys(local).forEach(function (path) { files.put(local[path], path); });
        var keys = files.getAllKeys();
        keys.onsuccess = function () {
          keys.result.forEach(function (k) { if (!(k in local)) files.delete(k); });
        };
        tx.oncomplete = function () { done(); };
        tx.onabort = function () { fail(tx.error || { name: 'AbortError' }); };
      });
    });
  }

  function write() {
    writing = true;
    again = false;
    store().then(function () {
      writing = false;
      clearTimeout(later);
      later = null;
      hsPage.notice('save', null);
      console.log('hammerstone: progress stored');
      if (again) write();
    }, function (error) {
      writing = false;
      var why = (error && (error.name || error.message)) || String(error);
      console.warn('hammerstone: progress could not be stored (' + why + ')');
      hsPage.notice('save', 'Your progress could not be stored (' + why + '). It is kept while this page ' +
                    'is open, and stored as soon as the browser takes it.');
      // Tried again at the next save, when the page is put away, and meanwhile
      // every few seconds: a small write, and storage may come back at any time.
      if (again) return write();
      clearTimeout(later);
      later = setTimeout(Module['hsPersist'], 5000);
    });
  }
  var later = null;
  document.addEventListener('visibilitychange', function () {
    if (document.hidden && later !== null) Module['hsPersist']();
  });
  Module['hsPersist'] = function () {
    if (writing) again = true;
    else write();
  };
})();

// --- the phone around the game -------------------------------------------

// Browsers let sound start only in answer to a gesture that counts as one: a touch
// ending, a click, a key; SDL asks on a touch starting, which does not. Every such
// gesture also brings back sound a phone has taken away.
['touchend', 'mouseup', 'click', 'keydown'].forEach(function (type) {
  document.addEventListener(type, function () {
    var audio = Module['SDL2'] && Module['SDL2'].audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
  }, true);
});

// A hidden tab or a phone turned upright pauses the game, as an app sent to the
// background does; turning it back leaves it paused, to be resumed by a tap.
document.addEventListener('visibilitychange', function () {
  if (document.hidden && Module['calledRun']) Module['_hs_suspend']();
});
hsPage.onUpright(function () {
  if (Module['calledRun']) Module['_hs_suspend']();
});

// The browser's back (a phone's back gesture) is the game's back key while the
// game is past its title: one entry of our own in the history takes it each time.
// At the title it goes back for real.
Module['postRun'].push(function () {
  var s = window.hammerstone.state();
  if (!s || s.gameState === undefined) return;  // the game stopped at its start
  history.pushState({ hammerstone: 1 }, '');
  window.addEventListener('popstate', function () {
    s = window.hammerstone.state();
    if (s && s.gameState === -1) {
      history.back();
      return;
    }
    Module['_hs_back']();
    history.pushState({ hammerstone: 1 }, '');
  });
});

// Each new screen (the state's gameState) is said in the console, so that a test
// can follow the game without touching the page.
Module['postRun'].push(function () {
  var shown = null;
  setInterval(function () {
    var s = window.hammerstone.state();
    if (s && s.gameState !== undefined && s.gameState !== shown) {
      shown = s.gameState;
      console.log('hammerstone: screen ' + shown + ' level ' + s.currentLevel + ' unlocked ' + s.maxlevel);
    }
  }, 50);
});

window.hammerstone = {
  // The state line of --print-state, as an object.
  state: function () {
    if (!Module['calledRun']) return null;
    return JSON.parse(Module['UTF8ToString'](Module['_hs_state']()));
  },
};
