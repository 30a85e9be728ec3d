// The JavaScript half of the browser page (linked with --pre-js): the save folder in IndexedDB,
// hiding the page, the back gesture, the first touch, and `window.kickroll` for automation.
// The C++ half is platform/app/web_page_web.cpp.
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  var saveFolder = '/save';
  var problem = null;     // one storage problem, waiting for the game's log
  var reported = false;   // storage problems are logged once, then the game goes on from memory
  var syncing = false;
  var syncAgain = false;

  function storageProblem(what, err) {
    if (reported) return;
    reported = true;
    problem = 'The browser ' + what + ' (' + (err && (err.name || err.message) || err) +
              '); the game goes on, but progress made now may not be kept.';
    console.warn(problem);
  }

  // Start-up waits for the save: IndexedDB fills the folder before main() opens the store.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(saveFolder);
    try {
      FS.mount(IDBFS, {}, saveFolder);
    } catch (e) {
      storageProblem('offers no IndexedDB for the save', e);
      return;
    }
    addRunDependency('kickroll-save');
    FS.syncfs(true, function (err) {
      if (err) storageProblem('could not read the save from IndexedDB', err);
      removeRunDependency('kickroll-save');
    });
  });

  // Copies the save folder to IndexedDB; one copy at a time, a request during it runs once after.
  Module.kickrollSyncSave = function () {
    if (reported) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) storageProblem('refused to store the save in IndexedDB', err);
      if (syncAgain) {
        syncAgain = false;
        Module.kickrollSyncSave();
      }
      if (!syncing) kickroll.saved += 1;
    });
  };
  Module.kickrollTakeStorageProblem = function () {
    var p = problem;
    problem = null;
    return p;
  };

  var kickroll = (typeof window !== 'undefined' ? window : globalThis).kickroll = {
    ready: false,          // true once the first scene has loaded
    firstFrameMs: null,    // page time of the first drawn frame
    saved: 0,              // completed flushes of the save to IndexedDB
    // Runs harness commands (the protocol of `kickroll --headless --script`) and resolves to their
    // output lines; rejects with the harness's error lines when a command fails.
    run: function (text) {
      return new Promise(function (resolve, reject) {
        if (!kickroll.ready) {
          reject(new Error('the game has not started yet'));
          return;
        }
        var reply = JSON.parse(Module.ccall('kickroll_run', 'string', ['string'], [String(text)]));
        if (reply.status === 0) {
          resolve(reply.out);
        } else {
          var e = new Error(reply.err.join('\n') || 'harness status ' + reply.status);
          e.status = reply.status;
          e.out = reply.out;
          reject(e);
        }
      });
    },
    // Where the loaded scene draws a named UI element: {x, y, width, height} in CSS pixels, or null.
    rectOf: function (name) {
      var r = JSON.parse(Module.ccall('kickroll_rect_of', 'string', ['string'], [String(name)]));
      return r && {x: r[0], y: r[1], width: r[2], height: r[3]};
    },
    // Waits until no flush of the save is running or pending (tests; a page about to close).
    flushed: function () {
      return new Promise(function (resolve) {
        (function wait() {
          if (!syncing && !syncAgain) resolve(kickroll.saved);
          else setTimeout(wait, 10);
        })();
      });
    },
  };

  Module.kickrollMarkReady = function () {
    kickroll.ready = true;
    document.body.classList.add('running');
  };
  Module.kickrollMarkFirstFrame = function () {
    kickroll.firstFrameMs = performance.now();
  };

  if (typeof window === 'undefined') return;

  // The safe-area insets in device pixels, [top, right, bottom, left], from the CSS env() values.
  Module.kickrollSafeInsets = function () {
    var probe = document.getElementById('safe-area');
    if (!probe) return [0, 0, 0, 0];
    var style = getComputedStyle(probe), ratio = window.devicePixelRatio || 1;
    return ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'].map(function (side) {
      return (parseFloat(style[side]) || 0) * ratio;
    });
  };

  // Hiding the page (another app, a locked phone, a closed tab) pauses a running level and makes the
  // save durable at once: the page may never come back.
  function hidden() {
    if (!kickroll.ready) return;
    Module._kickroll_page_hidden();
    Module.kickrollSyncSave();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden();
  });
  window.addEventListener('pagehide', hidden);

  // The phone's back gesture pops a sentinel history entry; it presses the screen's back button
  // and the sentinel goes back on, so the next back gesture is ours too.
  history.pushState({kickroll: true}, '');
  window.addEventListener('popstate', function () {
    if (kickroll.ready) Module._kickroll_back();
    history.pushState({kickroll: true}, '');
  });

  // Finger moves reach the game wherever the browser stands. Once the page is fullscreen (after a
  // first touch), Chromium stops sending moves to the canvas's own touch listeners: a drag's
  // touchstart arrives already uncancelable, its touchend arrives, its touchmoves never do, whichever
  // element went fullscreen and whatever the touch-action. A passive touchmove listener on the window
  // is bound to no element's place on the screen, so the browser forwards every move to the page
  // again, and they reach the canvas's listeners on their way. Passive, it never delays a frame; the
  // page has nothing to scroll or zoom (touch-action: none on the whole page).
  function followFingers() {
    window.addEventListener('touchmove', function () {}, {passive: true});
  }

  // The first touch: browsers let a page go fullscreen, lock the orientation and play sound only
  // from inside a user gesture.
  var firstTouch = true;
  function gesture(e) {
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
    if (!firstTouch || e.type !== 'touchend') return;
    firstTouch = false;
    if (new URLSearchParams(location.search).has('windowed')) return;
    var page = document.documentElement;
    if (page.requestFullscreen && !document.fullscreenElement) {
      page.requestFullscreen({navigationUI: 'hide'}).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
      }).catch(function () {});  // not allowed here (desktop browsers, iframes): play on as is
    }
  }
  ['touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, gesture, {capture: true, passive: true});
  });

  followFingers();
})();
