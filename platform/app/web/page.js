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
        runWithDrawSpans(String(text), resolve, reject);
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

  // Harness lines, run by the game a piece at a time: a `draw N [auto]` line splits them. A page
  // presents only between tasks, so the game cannot draw N frames inside one call: the lines before
  // it run, then N of the page's own animation frames (the game's frames, drawn and presented as a
  // player sees them), whose intervals its line reports, then the rest.
  var drawLine = /^\s*draw\s+(\d+)(\s+auto)?\s*$/;
  function runWithDrawSpans(text, resolve, reject) {
    var lines = text.split('\n'), out = [];
    // `through`: the line at `from` goes to the game even if it reads as a draw (a bad count, which
    // the harness reports as it would natively).
    (function next(from, through) {
      var to = through ? from + 1 : from;
      while (to < lines.length && !drawLine.test(lines[to])) ++to;
      var reply = JSON.parse(Module.ccall('kickroll_run', 'string', ['string'], [lines.slice(from, to).join('\n')]));
      out = out.concat(reply.out);
      if (reply.status !== 0) {
        var e = new Error(reply.err.join('\n') || 'harness status ' + reply.status);
        e.status = reply.status;
        e.out = out;
        reject(e);
        return;
      }
      if (to >= lines.length) {
        resolve(out);
        return;
      }
      var m = drawLine.exec(lines[to]), frames = Number(m[1]);
      if (!(frames >= 1 && frames <= 10000000)) {
        next(to, true);  // the harness says what is wrong with the count
        return;
      }
      drawSpan(frames, !!m[2]).then(function (figures) {
        out.push(JSON.stringify({draw: figures}));
        next(to + 1);
      });
    })(0);
  }

  // N animation frames with dynamic resolution on (`automatic`) or the full view: their intervals'
  // percentiles in ms and the view scale at the end.
  function drawSpan(frames, automatic) {
    return new Promise(function (resolve) {
      Module._kickroll_draw_begin(automatic ? 1 : 0);
      var intervals = [], last = null;
      function frame(now) {
        if (last !== null) intervals.push(now - last);
        last = now;
        if (intervals.length < frames) {
          requestAnimationFrame(frame);
          return;
        }
        var scale = Module._kickroll_draw_end();
        intervals.sort(function (a, b) { return a - b; });
        var at = function (p) { return intervals[Math.min(intervals.length - 1, Math.floor(p * intervals.length))]; };
        resolve({frames: frames, p50: at(0.5), p90: at(0.9), p99: at(0.99), scale: scale});
      }
      requestAnimationFrame(frame);
    });
  }

  Module.kickrollMarkReady = function () {
    kickroll.ready = true;
    document.body.classList.add('running');
  };
  Module.kickrollMarkFirstFrame = function () {
    kickroll.firstFrameMs = performance.now();
  };

  if (typeof window === 'undefined') return;

  // Canvas pixels per CSS pixel: the device's ratio, at most 2 (web_page.h says why).
  Module.kickrollPixelDensity = function () {
    return Math.min(window.devicePixelRatio || 1, 2);
  };

  // The safe-area insets in canvas pixels, [top, right, bottom, left], from the CSS env() values.
  Module.kickrollSafeInsets = function () {
    var probe = document.getElementById('safe-area');
    if (!probe) return [0, 0, 0, 0];
    var style = getComputedStyle(probe), ratio = Module.kickrollPixelDensity();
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
