// The JavaScript half of the browser page (linked with --pre-js): the save folder in IndexedDB,
// hiding the page, the back gesture, the first touch, and `window.kickroll` for automation.
// The C++ half is platform/app/web_page_web.cpp.
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  var saveFolder = '/save';
  var problem = null;       // one storage problem, waiting for the game's log and its banner
  var told = {};            // each kind of storage problem is told once
  var syncing = false;
  var syncAgain = false;
  var noIndexedDB = false;  // the game goes on from memory and the journal
  var saveLost = false;     // another tab took the save over: this one no longer saves

  function storageProblem(kind, what, err) {
    if (told[kind]) return;
    told[kind] = true;
    problem = 'The browser ' + what + ' (' + (err && (err.name || err.message) || err) +
              '); the game goes on, but progress made now may not be kept.';
    console.warn(problem);
  }

  // --- the journal: each commit written at once, so that a reload right after it keeps it ----------
  // localStorage is written synchronously: what the game committed is there even if the page goes
  // before IndexedDB has it. Entries are keyed by the key's bytes (hex) and numbered; a flush that
  // completes clears the entries it carried, the next start merges what is left.
  var journalName = 'kickroll.journal';
  var journalPending = [];
  var askedToPersist = false;

  function journalLoad() {
    try {
      var j = JSON.parse(localStorage.getItem(journalName) || 'null');
      if (j && typeof j.seq === 'number' && j.entries && typeof j.entries === 'object') return j;
    } catch (e) {}
    return {seq: 0, entries: {}};
  }
  function journalStore(j) {
    try {
      localStorage.setItem(journalName, JSON.stringify(j));
    } catch (e) {
      storageProblem('journal', 'refused to keep the save journal', e);
    }
  }
  Module.kickrollJournalPut = function (hexKey, isInt, number, hexText) {
    journalPending.push([hexKey, isInt ? 'i' : 's', isInt ? String(number) : hexText]);
  };
  Module.kickrollJournalEnd = function () {
    var batch = journalPending;
    journalPending = [];
    if (saveLost || typeof localStorage === 'undefined') return;
    var j = journalLoad();
    j.seq += 1;
    batch.forEach(function (e) { j.entries[e[0]] = [e[1], e[2], j.seq]; });
    journalStore(j);
    // The first commit asks the browser to keep the save under storage pressure.
    if (!askedToPersist && navigator.storage && navigator.storage.persist) {
      askedToPersist = true;
      navigator.storage.persist().catch(function () {});
    }
  };
  Module.kickrollJournalRead = function () {
    if (typeof localStorage === 'undefined') return '';
    var j = journalLoad(), lines = [];
    Object.keys(j.entries).sort(function (a, b) { return j.entries[a][2] - j.entries[b][2]; })
      .forEach(function (k) { lines.push(j.entries[k][0] + ' ' + k + ' ' + j.entries[k][1]); });
    return lines.join('\n');
  };
  function journalClearUpTo(seq) {
    if (saveLost || typeof localStorage === 'undefined') return;
    var j = journalLoad();
    Object.keys(j.entries).forEach(function (k) { if (j.entries[k][2] <= seq) delete j.entries[k]; });
    journalStore(j);
  }

  // --- one tab plays on the save ------------------------------------------------------------------
  // A Web Lock held for the page's life; where the page has none (plain http on a LAN is not a secure
  // context) a BroadcastChannel asks whether another tab holds the save. A second tab shows that the
  // game is open in another tab, with a button that takes the save over.
  var lockName = 'kickroll-save';
  var channel = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel(lockName) : null;
  var tabId = Math.random().toString(36).slice(2);
  var holding = false;

  function lostSave() {
    if (saveLost) return;
    saveLost = true;
    holding = false;
    showTabPanel('Kickroll is now open in another tab. Progress made here is no longer saved.', true);
  }
  if (channel) {
    channel.onmessage = function (e) {
      var m = e.data || {};
      if (m.type === 'who' && holding) channel.postMessage({type: 'mine', to: m.from});
      if (m.type === 'take' && holding && !(navigator.locks && navigator.locks.request)) lostSave();
    };
  }
  function claimSave(take, granted, busy) {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request(lockName, take ? {steal: true} : {ifAvailable: true}, function (lock) {
        if (!lock) {
          busy();
          return;
        }
        holding = true;
        granted();
        return new Promise(function () {});  // held until the page goes, or another tab takes it
      }).catch(function (e) {
        if (e && e.name === 'AbortError') lostSave();
      });
      return;
    }
    if (!channel) {
      holding = true;
      granted();
      return;
    }
    if (take) {
      channel.postMessage({type: 'take', from: tabId});
      holding = true;
      granted();
      return;
    }
    var answered = false;
    var listen = function (e) { if (e.data && e.data.type === 'mine' && e.data.to === tabId) answered = true; };
    channel.addEventListener('message', listen);
    channel.postMessage({type: 'who', from: tabId});
    setTimeout(function () {
      channel.removeEventListener('message', listen);
      if (answered) {
        busy();
      } else {
        holding = true;
        granted();
      }
    }, 400);
  }

  // The panel over the page: the game is open in another tab, and a button to play here.
  function showTabPanel(text, reload) {
    if (typeof document === 'undefined') return;
    var panel = document.getElementById('kickroll-tab');
    if (!panel) {
      panel = document.createElement('div');
      panel.id = 'kickroll-tab';
      panel.setAttribute('role', 'alertdialog');
      panel.style.cssText = 'position:fixed;inset:0;z-index:20;display:flex;flex-direction:column;' +
        'align-items:center;justify-content:center;gap:24px;padding:32px;text-align:center;' +
        'background:rgba(18,24,44,0.985);color:#fff;font:600 20px/1.4 system-ui,sans-serif';
      var words = document.createElement('p');
      words.id = 'kickroll-tab-text';
      var button = document.createElement('button');
      button.id = 'kickroll-tab-button';
      button.textContent = 'Play here';
      button.style.cssText = 'font:700 22px system-ui,sans-serif;padding:14px 40px;border:0;border-radius:32px;' +
        'background:#e8704f;color:#fff';
      panel.appendChild(words);
      panel.appendChild(button);
      document.body.appendChild(panel);
    }
    document.getElementById('kickroll-tab-text').textContent = text;
    document.getElementById('kickroll-tab-button').onclick = function () {
      // A tab that lost the save holds an old copy of it: it starts again and takes it over.
      if (reload) {
        try { sessionStorage.setItem('kickroll.take', '1'); } catch (e) {}
        location.reload();
        return;
      }
      panel.remove();
      claimSave(true, startSave, function () {});
    };
  }

  // --- the save folder in IndexedDB ---------------------------------------------------------------
  function startSave() {
    var hasIndexedDB = false;
    try {
      hasIndexedDB = typeof indexedDB !== 'undefined' && !!indexedDB;
    } catch (e) {}
    if (!hasIndexedDB) {
      noIndexedDB = true;
      storageProblem('read', 'offers no IndexedDB for the save', 'no indexedDB');
      removeRunDependency('kickroll-save');
      return;
    }
    try {
      FS.mount(IDBFS, {}, saveFolder);
    } catch (e) {
      noIndexedDB = true;
      storageProblem('read', 'offers no IndexedDB for the save', e);
      removeRunDependency('kickroll-save');
      return;
    }
    // Some private modes open IndexedDB and never answer: the game starts after a while regardless.
    var done = false;
    var finish = function (err) {
      if (done) return;
      done = true;
      if (err) {
        noIndexedDB = true;
        storageProblem('read', 'could not read the save from IndexedDB', err);
      }
      removeRunDependency('kickroll-save');
    };
    setTimeout(function () { finish(new Error('no answer in 5 s')); }, 5000);
    try {
      FS.syncfs(true, finish);
    } catch (e) {
      finish(e);
    }
  }

  // Start-up waits for the save: this tab holds it, and IndexedDB has filled the folder, before
  // main() opens the store (which merges the journal).
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(saveFolder);
    addRunDependency('kickroll-save');
    var take = false;
    try {
      take = sessionStorage.getItem('kickroll.take') === '1';
      sessionStorage.removeItem('kickroll.take');
    } catch (e) {}
    claimSave(take, startSave, function () {
      showTabPanel('Kickroll is open in another tab.', false);
    });
  });

  // Copies the save folder to IndexedDB; one copy at a time, a request during it runs once after.
  // A copy that fails is tried again at the next change and when the page is hidden; only copies
  // that completed count in kickroll.saved, and each clears the journal entries it carried.
  Module.kickrollSyncSave = function () {
    if (noIndexedDB || saveLost) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    var carried = journalLoad().seq;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        storageProblem('write', 'refused to store the save in IndexedDB', err);
      } else {
        told.write = false;  // a later failure is told again
        kickroll.saved += 1;
        journalClearUpTo(carried);
      }
      if (syncAgain) {
        syncAgain = false;
        Module.kickrollSyncSave();
      }
    });
  };
  Module.kickrollTakeStorageProblem = function () {
    var p = problem;
    problem = null;
    return p;
  };

  // The harness in the page takes the script's bytes with their length, on the heap: a NUL reaches
  // the harness (which refuses it, as natively), and a large script never overflows the stack.
  var maxScriptBytes = 64 * 1024 * 1024;  // as a native --script file
  function runScript(text) {
    var bytes = new TextEncoder().encode(text);
    var refuse = function (why) { return {status: 2, out: [], err: [why]}; };
    if (bytes.length > maxScriptBytes)
      return refuse('the script is ' + bytes.length + ' bytes, over the 64 MB a script may hold');
    var at = Module._malloc(bytes.length + 1);
    if (!at) return refuse('the page has no memory for a script of ' + bytes.length + ' bytes');
    try {
      HEAPU8.set(bytes, at);
      return JSON.parse(UTF8ToString(Module._kickroll_run_bytes(at, bytes.length)));
    } catch (e) {
      return refuse('the script could not be run: ' + (e && e.message || e));
    } finally {
      Module._free(at);
    }
  }

  var kickroll = (typeof window !== 'undefined' ? window : globalThis).kickroll = {
    ready: false,          // true once the first scene has loaded
    firstFrameMs: null,    // page time of the first drawn frame
    saved: 0,              // completed flushes of the save to IndexedDB
    awake: false,          // true while the page holds the screen's wake lock (a level runs)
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
      var reply = runScript(lines.slice(from, to).join('\n'));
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

  // What the game asks of the phone itself: a short vibration (a crash, a checkpoint) and a screen
  // that stays awake while a level runs. Browsers without them (no `vibrate`, no wake lock, or a page
  // that is not a secure context) play on without.
  function keepAwakeAndVibrate() {
    Module.kickrollVibrate = function (milliseconds) {
      if (navigator.vibrate) {
        try {
          navigator.vibrate(milliseconds);
        } catch (e) {}
      }
    };
    var wanted = false;    // a level runs
    var sentinel = null;   // the wake lock held
    var asking = false;
    function update() {
      if (wanted && document.visibilityState === 'visible' && !sentinel && !asking && navigator.wakeLock) {
        asking = true;
        navigator.wakeLock.request('screen').then(function (held) {
          asking = false;
          sentinel = held;
          kickroll.awake = true;
          // The browser lets go when the page hides; a visible page asks again.
          held.addEventListener('release', function () {
            if (sentinel !== held) return;
            sentinel = null;
            kickroll.awake = false;
          });
          if (!wanted) update();
        }, function () {
          asking = false;  // refused (a battery saver, not a secure context): the screen may dim
        });
      } else if (!wanted && sentinel) {
        var held = sentinel;
        sentinel = null;
        kickroll.awake = false;
        held.release();
      }
    }
    Module.kickrollKeepAwake = function (on) {
      wanted = on;
      update();
    };
    document.addEventListener('visibilitychange', update);
  }

  // A lost WebGL context (the browser restarted its GPU process, or took the GPU from a page in the
  // background): the level pauses, the save is flushed, the player is told, and when the browser
  // gives the context back the game makes its graphics again and goes on (paused) where it was; if
  // that fails, the page starts the game again from its save. Without preventDefault() on the loss
  // the browser would never give it back.
  function comeBackFromALostContext() {
    var canvas = Module.canvas;
    if (!canvas) return;
    var show = typeof kickrollShowMessage === 'function' ? kickrollShowMessage : function () {};
    canvas.addEventListener('webglcontextlost', function (e) {
      e.preventDefault();
      if (kickroll.ready) {
        Module._kickroll_page_hidden();
        Module.kickrollSyncSave();
      }
      show('The picture stopped', 'The browser took the game\'s graphics away for a moment. They ' +
           'come back by themselves, and your progress is kept.');
    });
    canvas.addEventListener('webglcontextrestored', function () {
      // A restored context has none of the extensions the first one had turned on: turn them on
      // again (emscripten does it once per context) before the game makes its graphics.
      if (typeof GL !== 'undefined' && GL.currentContext) {
        GL.currentContext.initExtensionsDone = false;
        GL.initExtensions(GL.currentContext);
      }
      if (kickroll.ready && Module._kickroll_context_restored()) {
        if (typeof kickrollHideMessage === 'function') kickrollHideMessage();
        return;
      }
      show('The picture is back', 'Starting the game again where your save left it...');
      kickroll.flushed().then(function () { location.reload(); });
    });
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
  keepAwakeAndVibrate();
  comeBackFromALostContext();
})();
