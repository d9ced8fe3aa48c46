// The page's side of the browser build, run before the game starts. The C++ side
// is src/platform/sdl/web_page.cpp.
//   - saves: /save is IndexedDB through emscripten's file system, read before the
//     game starts and written through after every save;
//   - late assets: the packages listed in Module.hsLatePackages (pictures the title
//     does not need, music) are fetched one after another once the game runs;
//   - a hidden tab sends the game the app-suspend event;
//   - the game's state for the page: window.hammerstone.state(), and each change
//     of screen in the console.

Module['preRun'] = Module['preRun'] || [];
Module['postRun'] = Module['postRun'] || [];

Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  Module['addRunDependency']('hs-saves');
  FS.syncfs(true, function (error) {
    if (error) console.warn('hammerstone: saved progress could not be read (' + error + ')');
    Module['removeRunDependency']('hs-saves');
  });
});

// One write-through at a time; a save during one is written by the next.
(function () {
  var writing = false;
  var again = false;
  function write() {
    writing = true;
    again = false;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) console.warn('hammerstone: progress could not be stored (' + error + ')');
      if (again) write();
      else if (!error) console.log('hammerstone: progress stored');
    });
  }
  Module['hsPersist'] = function () {
    if (writing) again = true;
    else write();
  };
})();

// The late packages: each is a script made by emscripten's file packager, which
// fetches its .data file and adds its files to /assets.
(function () {
  var pending = (Module['hsLatePackages'] || []).slice();
  var loading = null;
  Module['hsAssetsPending'] = function () {
    return loading !== null || pending.length > 0;
  };
  function next() {
    loading = pending.shift() || null;
    if (!loading) return;
    var script = document.createElement('script');
    script.src = loading + '.js';
    script.onerror = function () {
      console.warn('hammerstone: ' + loading + ' could not be fetched; playing without it');
      loading = null;
      Module['_hs_assets_arrived']();
      next();
    };
    document.body.appendChild(script);
  }
  Module['preRun'].push(function () {
    // The packager's scripts say they are done by removing their run dependency.
    var remove = Module['removeRunDependency'];
    Module['removeRunDependency'] = function (id) {
      remove(id);
      if (loading && id === 'datafile_' + loading + '.data') {
        loading = null;
        Module['_hs_assets_arrived']();
        next();
      }
    };
  });
  Module['postRun'].push(next);
})();

// Browsers let sound start only in answer to a gesture that counts as one: a touch
// ending, a click, a key; SDL asks on a touch starting, which does not. Every such
// gesture also brings back sound a phone has taken away.
['touchend', 'mouseup', 'click', 'keydown'].forEach(function (type) {
  document.addEventListener(type, function () {
    var audio = Module['SDL2'] && Module['SDL2'].audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
  }, true);
});

// A hidden tab pauses the game, as an app sent to the background does.
document.addEventListener('visibilitychange', function () {
  if (document.hidden && Module['calledRun']) Module['_hs_suspend']();
});

// Each new screen (the state's gameState) is said in the console, so that a test
// can follow the game without touching the page.
Module['postRun'].push(function () {
  var shown = null;
  setInterval(function () {
    var s = window.hammerstone.state();
    if (s && s.gameState !== shown) {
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
