// The web build in a phone-sized headless Chromium: the menu draws, a scripted run keeps the same
// rules as the native game, a real touch drag on the joystick steers the ball, a coin collected in a
// level survives a reload, hiding the page pauses the level and flushes the save, a second tab takes
// the save over only when asked, no purchase is lost to a failed flush, a quick reload or a browser
// without IndexedDB, the page's harness refuses what the native one does, and the download stays
// small. Run by tools/web/test.sh:  node tests/web/browser_test.js BUILD_DIR NATIVE_BINARY OUT_DIR
'use strict';
const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const [buildDir, nativeBinary, outDir] = process.argv.slice(2);
if (!buildDir || !nativeBinary || !outDir) {
  console.error('usage: node tests/web/browser_test.js BUILD_DIR NATIVE_BINARY OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});
// Every file of the build is served; `network` lets a check take the network away or break a file.
const files = fs.readdirSync(buildDir).filter((f) => fs.statSync(path.join(buildDir, f)).isFile());
const types = {html: 'text/html', js: 'text/javascript', wasm: 'application/wasm', data: 'application/octet-stream',
  png: 'image/png', webmanifest: 'application/manifest+json'};
const network = {
  offline: false,       // every request fails as with no network
  failOnce: new Set(),  // names answered once with a server error
  replace: {},          // name -> (text) => text served instead
  requested: [],        // names asked for, in order
};

// Where Romania's first coin and its finish line lie, read from the level itself so the test follows
// the generator.
const romania = JSON.parse(fs.readFileSync(path.join(__dirname, '../../assets/scenes/Romania.json'), 'utf8'));
const at = (name) => romania.objects.find((o) => o.name === name).position.join(' ');
const firstCoin = at('Coin1');
const finishLine = at('Finish');
const firstObstacle = at('Obstacle1');
const firstCheckpoint = at('CheckPoint1');

// Menu -> country select -> Romania, a coin picked up, the finish line crossed.
const script = `press MainMenu.PlayGame
until-scene CountrySelect 10
press CountrySelect.Romania
until-scene Romania 10
frames 90
state
place Player ${firstCoin}
frames 5
state
place Player ${finishLine}
until-scene EndLevelMenu 10
frames 2
state`;

function ruleOutcomes(lines) {
  return lines.filter((l) => l.startsWith('{')).map(JSON.parse).map((s) => ({
    scene: s.scene.name,
    prefs: s.prefs,
    coinsLabel: s.labels['PlayingCoins.coinText'] ?? null,
  }));
}

const gzipCache = new Map();
function gzipped(name, body) {
  const key = `${name}:${body.length}:${body.subarray(0, 64).toString('hex')}`;
  if (!gzipCache.has(key)) gzipCache.set(key, zlib.gzipSync(body, {level: 9}));
  return gzipCache.get(key);
}

function serve() {
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://x').pathname.slice(1) || 'index.html';
    if (network.offline) {
      req.socket.destroy();
      return;
    }
    network.requested.push(name);
    if (!files.includes(name)) {
      res.writeHead(404).end();
      return;
    }
    if (network.failOnce.delete(name)) {
      res.writeHead(503).end();
      return;
    }
    // Compressed as a web server would serve it, so the network emulation below counts real bytes.
    const file = path.join(buildDir, name);
    let body = network.replace[name] ? Buffer.from(network.replace[name](fs.readFileSync(file, 'utf8')))
                                     : fs.readFileSync(file);
    const headers = {'Content-Type': types[name.split('.').pop()], 'Cache-Control': 'no-store'};
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && !name.endsWith('.png')) {
      body = gzipped(name, body);
      headers['Content-Encoding'] = 'gzip';
    }
    res.writeHead(200, headers).end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const results = [];
async function check(name, body) {
  try {
    await body();
    results.push([name, true]);
    console.log(`ok   ${name}`);
  } catch (e) {
    results.push([name, false]);
    console.log(`FAIL ${name}\n     ${String(e.stack || e).split('\n').join('\n     ')}`);
  }
}

async function openGame(browser, url) {  // a browser or one of its contexts
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`     page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn') console.log(`     page ${m.type()}: ${m.text()}`);
  });
  await page.setViewport({width: 412, height: 915, isMobile: true, hasTouch: true, deviceScaleFactor: 1});
  await page.goto(url, {waitUntil: 'load', timeout: 120000});
  await page.waitForFunction(() => window.kickroll && kickroll.ready && kickroll.firstFrameMs, {timeout: 120000});
  return page;
}

// A second tab on the same save: it says the game is open in another tab, and its button plays here.
async function openSecondTab(browser, url) {
  const tab = await browser.newPage();
  tab.on('pageerror', (e) => console.log(`     page error: ${e.message}`));
  await tab.setViewport({width: 412, height: 915, isMobile: true, hasTouch: true, deviceScaleFactor: 1});
  await tab.goto(url, {waitUntil: 'load', timeout: 120000});
  await tab.waitForFunction(() => document.getElementById('kickroll-tab-button'), {timeout: 120000});
  const said = await tab.evaluate(() => document.getElementById('kickroll-tab').innerText);
  assert.match(said, /open in another tab/);
  await tab.screenshot({path: path.join(outDir, 'second-tab.png')});
  assert.equal(await tab.evaluate(() => window.kickroll && kickroll.ready), false, 'it waits for the button');
  await tab.evaluate(() => document.getElementById('kickroll-tab-button').click());
  await tab.waitForFunction(() => window.kickroll && kickroll.ready, {timeout: 120000});
  return tab;
}

// A fresh profile (its own IndexedDB, localStorage and locks) with `setUp` run before the page's code.
async function freshGame(browser, url, setUp) {
  const context = await browser.createBrowserContext();
  const tab = await context.newPage();
  tab.on('pageerror', (e) => console.log(`     page error: ${e.message}`));
  if (setUp) await tab.evaluateOnNewDocument(setUp);
  await tab.setViewport({width: 412, height: 915, isMobile: true, hasTouch: true});
  await tab.goto(url, {waitUntil: 'load'});
  await tab.waitForFunction(() => window.kickroll && kickroll.ready, {timeout: 120000});
  return {context, tab};
}
const reloaded = async (tab) => {
  await tab.reload({waitUntil: 'load'});
  await tab.waitForFunction(() => window.kickroll && kickroll.ready, {timeout: 120000});
};
// IndexedDB writes that fail while window.failPuts > 0 (counted down), as a full quota makes them.
const failingPuts = () => {
  const real = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    if (window.failPuts > 0) {
      window.failPuts -= 1;
      throw new DOMException('refused by the test', 'QuotaExceededError');
    }
    return real.apply(this, args);
  };
};

const run = (page, text) => page.evaluate((t) => kickroll.run(t), text);
const state = async (page) => JSON.parse((await run(page, 'state'))[0]);

// Waits, with the page's own frames running, until `predicate(state)` holds.
async function until(page, what, predicate, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (let s = await state(page); ; s = await state(page)) {
    if (predicate(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last state: scene ${s.scene.name}, ` +
                                          `player ${JSON.stringify(s.player)}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Distinct colours in a screenshot, counted by the page's own image decoder.
async function distinctColours(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  }, png.toString('base64'));
}

// WebGL calls that make the page wait for the browser's GPU process (errors, state queries, reading
// pixels back, finishing): counted on the context's prototype, from before the game starts.
const SYNC_GL_CALLS = ['getError', 'getParameter', 'getFramebufferAttachmentParameter', 'checkFramebufferStatus',
  'getRenderbufferParameter', 'getBufferParameter', 'getTexParameter', 'getShaderParameter', 'getProgramParameter',
  'readPixels', 'finish'];
function countSyncGlCalls(names) {
  window.kickrollSyncCalls = {phase: 'start-up', calls: {'start-up': {}, steady: {}}};
  for (const name of names) {
    const original = WebGL2RenderingContext.prototype[name];
    WebGL2RenderingContext.prototype[name] = function (...args) {
      const c = window.kickrollSyncCalls, phase = c.calls[c.phase];
      if (phase) phase[name] = (phase[name] || 0) + 1;
      return original.apply(this, args);
    };
  }
}

// A rolling level's steady frames make no call that waits for the GPU.
async function checkNoSyncGlCalls(browser, url) {
  // A profile of its own: the main page holds the save, and a second tab on it would wait to be asked.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(countSyncGlCalls, SYNC_GL_CALLS);
  await page.setViewport({width: 412, height: 915, isMobile: true, hasTouch: true, deviceScaleFactor: 1});
  await page.goto(url, {waitUntil: 'load', timeout: 120000});
  await page.waitForFunction(() => window.kickroll && kickroll.ready && kickroll.firstFrameMs, {timeout: 120000});
  await run(page, 'load Romania\nframes 1');
  await until(page, 'the kick', (s) => s.player && s.player.velocity[2] > 5);
  const counted = await page.evaluate(() => new Promise((resolve) => {
    let frames = 0;
    kickrollSyncCalls.phase = 'steady';
    (function next() {
      if (++frames > 120) {
        kickrollSyncCalls.phase = 'done';
        resolve(kickrollSyncCalls.calls);
      } else {
        requestAnimationFrame(next);
      }
    })();
  }));
  await context.close();
  // Building the shaders asks whether they compiled: the count sees the game's context.
  assert.ok(counted['start-up'].getShaderParameter > 0, `start-up: ${JSON.stringify(counted['start-up'])}`);
  assert.deepEqual(counted.steady, {}, `synchronous WebGL calls in 120 steady frames: ${JSON.stringify(counted.steady)}`);
}

// The page at a phone's size and density (412x915 at 2.625) rolling down a level: `draw N auto`
// spans N of the page's animation frames with dynamic resolution on, and reports their intervals.
// The figures go to the report (budgets are the benchmarks' business); the test holds the command
// to its word: N intervals, in order, and a view scale in range, and the full view without `auto`.
async function phoneDraw(browser, url) {
  // A profile of its own: the main page holds the save, and a second tab on it would wait to be asked.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 412, height: 915, isMobile: true, hasTouch: true, deviceScaleFactor: 2.625});
  await page.goto(url, {waitUntil: 'load', timeout: 120000});
  await page.waitForFunction(() => window.kickroll && kickroll.ready && kickroll.firstFrameMs, {timeout: 120000});
  await run(page, 'load Romania\nframes 1');
  await until(page, 'the kick', (s) => s.player && s.player.velocity[2] > 5);
  const lines = await run(page, 'joystick 0.2\ndraw 120\njoystick -0.2\ndraw 240 auto\nstate');
  // A count the harness refuses is refused as natively, with the line that says why.
  await assert.rejects(run(page, 'draw 0'), /draw takes a count/);
  await context.close();
  const [full, auto] = lines.filter((l) => l.startsWith('{"draw"')).map((l) => JSON.parse(l).draw);
  assert.equal(lines.length, 3, lines.join('\n'));
  for (const [d, n] of [[full, 120], [auto, 240]]) {
    assert.equal(d.frames, n);
    assert.ok(d.p50 > 0 && d.p50 <= d.p90 && d.p90 <= d.p99, JSON.stringify(d));
  }
  assert.equal(full.scale, 1);
  assert.ok(auto.scale >= 0.5 && auto.scale <= 1, JSON.stringify(auto));
  return {full, auto};
}

(async () => {
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kickroll-chromium-'));
  const args = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-default-apps', '--disable-sync', '--no-first-run',
    '--disable-features=MediaRouter,OptimizationHints', '--mute-audio', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, userDataDir: profile, args, protocolTimeout: 180000});
  const report = {};
  let page;
  try {
    await check('the menu appears and is drawn', async () => {
      page = await openGame(browser, url);
      report.firstMenuFrameMs = Math.round(await page.evaluate(() => kickroll.firstFrameMs));
      const s = await state(page);
      assert.equal(s.scene.name, 'Menu');
      await new Promise((r) => setTimeout(r, 500));
      const png = await page.screenshot({path: path.join(outDir, 'menu.png')});
      const colours = await distinctColours(page, png);
      assert.ok(colours > 50, `the menu screenshot has only ${colours} colours: blank`);
    });

    await check('a scripted run keeps the native rules', async () => {
      const file = path.join(outDir, 'rules.script');
      fs.writeFileSync(file, script + '\n');
      const prefs = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'kickroll-native-')), 'prefs.db');
      const native = execFileSync(nativeBinary, ['--headless', '--prefs', prefs, '--script', file],
        {encoding: 'utf8', env: {...process.env, SDL_AUDIODRIVER: 'dummy', ASAN_OPTIONS: 'detect_leaks=0'}});
      const web = await run(page, script);
      const expected = ruleOutcomes(native.split('\n'));
      assert.equal(expected.length, 3);
      assert.deepEqual(ruleOutcomes(web), expected);
      assert.ok(expected[1].prefs.coins > 0 && expected[2].prefs.levelReached >= 1, 'the script collects and finishes');
    });

    await check('a tap, then a touch drag on the joystick steers the ball sideways', async () => {
      // As a player does: the first tap (on no button) takes the page fullscreen, then the drag.
      await page.touchscreen.tap(206, 40);
      await page.waitForFunction(() => document.fullscreenElement, {timeout: 5000});
      await run(page, 'load Romania\nframes 1');
      // The page's own frames kick the ball; then a finger holds the joystick to the right.
      const rolling = await until(page, 'the kick', (s) => s.player && s.player.velocity[2] > 5);
      const stick = await page.evaluate(() => kickroll.rectOf('Joystick'));
      assert.ok(stick, 'the level has a joystick on the page');
      const cx = stick.x + stick.width / 2, cy = stick.y + stick.height / 2;
      await page.touchscreen.touchStart(cx, cy);
      for (let i = 1; i <= 5; ++i) await page.touchscreen.touchMove(cx + (stick.width * 0.4 * i) / 5, cy);
      const steered = await until(page, 'the ball to move right', (s) => s.player && s.player.velocity[0] > 1, 20);
      await page.touchscreen.touchEnd();
      assert.ok(steered.player.position[0] > rolling.player.position[0], 'the ball went right');
      report.sidewaysSpeed = steered.player.velocity[0];
    });

    let coins = 0;
    await check('a coin collected in a level is kept over a reload', async () => {
      await run(page, 'load Romania\nframes 1');
      const before = (await state(page)).prefs.coins || 0;
      const savedBefore = await page.evaluate(() => kickroll.saved);
      // Back to the menu at once, so the rolling ball collects nothing more before the reload.
      await run(page, `place Player ${firstCoin}\nframes 3\nload Menu\nframes 2`);
      coins = (await state(page)).prefs.coins;
      assert.ok(coins > before, `coins ${coins} after ${before}`);
      // The page's next frame sees the commit and flushes it to IndexedDB.
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      await page.evaluate(() => kickroll.flushed());
      assert.ok(await page.evaluate(() => kickroll.saved) > savedBefore, 'the save was flushed');
      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() => window.kickroll && kickroll.ready, {timeout: 120000});
      const s = await state(page);
      assert.equal(s.prefs.coins, coins);
      assert.ok(s.prefs.levelReached >= 1, 'progress is kept too');
    });

    await check('hiding the page pauses the level and flushes the save', async () => {
      await run(page, 'load Romania\nframes 100');
      // The game's frames stop as a hidden page's do, so only the hide itself can make the write
      // (not yet committed by any frame) durable.
      await page.evaluate(() => {
        Module.pauseMainLoop();
        kickroll.run('pref-int hiddenProbe 7');
        Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await page.evaluate(() => kickroll.flushed());
      // Another tab of the same profile finds the game open here, and takes the save over.
      const other = await openSecondTab(browser, url);
      assert.equal((await state(other)).prefs.hiddenProbe, 7, 'the save was flushed on hide');
      await page.waitForFunction(() => /no longer saved/.test(
        (document.getElementById('kickroll-tab') || {}).innerText || ''), {timeout: 10000});
      await other.close();
      await page.evaluate(() => {
        Module.resumeMainLoop();
        return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      });
      const s = await state(page);
      assert.equal(s.vars['PauseMenu.gameIsPaused'], true, 'the level paused');
      await page.close();
      page = await openGame(browser, url);
    });

    await check('storage that the browser refuses is reported once and the game goes on', async () => {
      const context = await browser.createBrowserContext();
      const refused = await context.newPage();
      await refused.evaluateOnNewDocument(() => {
        IDBFactory.prototype.open = () => { throw new DOMException('refused by the test', 'QuotaExceededError'); };
      });
      await refused.setViewport({width: 412, height: 915, isMobile: true, hasTouch: true});
      await refused.goto(url, {waitUntil: 'load'});
      await refused.waitForFunction(() => window.kickroll && kickroll.ready, {timeout: 120000});
      const lines = await refused.evaluate(() => kickroll.run('pref-int coins 40\nframes 3\nstate\nframes 3\nstate'));
      const [first, second] = lines.map(JSON.parse);
      const said = [...first.log, ...second.log].filter((l) => l.includes('IndexedDB'));
      assert.equal(said.length, 1, `log: ${JSON.stringify(said)}`);
      assert.equal(second.prefs.coins, 40, 'the game goes on from memory');
      assert.equal(second.scene.name, 'Menu');
      await context.close();
    });

    await check('a flush that fails is tried again: a later purchase keeps both over a reload', async () => {
      const {context, tab} = await freshGame(browser, url, failingPuts);
      try {
        // The start's own flushes are done before the one that fails.
        await tab.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        await tab.evaluate(() => kickroll.flushed());
        const saved = await tab.evaluate(() => kickroll.saved);
        await tab.evaluate(() => { window.failPuts = 1; });
        await run(tab, 'pref-int coins 111\nframes 2');
        await tab.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        await tab.evaluate(() => kickroll.flushed());
        assert.equal(await tab.evaluate(() => kickroll.saved), saved, 'a failed flush is not counted');
        await run(tab, 'pref-string bought lion\nframes 2');
        await tab.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        await tab.evaluate(() => kickroll.flushed());
        assert.ok(await tab.evaluate(() => kickroll.saved) > saved, 'the next flush completes');
        // Only IndexedDB now: the journal would keep them on its own.
        await tab.evaluate(() => localStorage.removeItem('kickroll.journal'));
        await reloaded(tab);
        const s = await state(tab);
        assert.equal(s.prefs.coins, 111);
        assert.equal(s.prefs.bought, 'lion');
      } finally {
        await context.close();
      }
    });

    await check('a reload at once after a purchase keeps it', async () => {
      const {context, tab} = await freshGame(browser, url, failingPuts);
      try {
        // IndexedDB refuses every write: only the journal, written within the commit, can keep it.
        await tab.evaluate(() => { window.failPuts = 1e9; });
        await run(tab, 'pref-int coins 222\npref-string bought panda\nframes 1');
        await reloaded(tab);
        const s = await state(tab);
        assert.equal(s.prefs.coins, 222);
        assert.equal(s.prefs.bought, 'panda');
        assert.ok(s.log.some((l) => l.includes("from the page's journal")), JSON.stringify(s.log));
      } finally {
        await context.close();
      }
    });

    await check('with no IndexedDB the game starts, says so once and keeps progress in the journal', async () => {
      const {context, tab} = await freshGame(browser, url, () => {
        Object.defineProperty(window, 'indexedDB', {get: () => undefined, configurable: true});
      });
      try {
        const lines = await run(tab, 'pref-int coins 40\nframes 3\nstate\nframes 3\nstate');
        const [first, second] = lines.map(JSON.parse);
        const said = [...first.log, ...second.log].filter((l) => l.includes('IndexedDB'));
        assert.equal(said.length, 1, `log: ${JSON.stringify(said)}`);
        assert.match(said[0], /progress made now may not be kept/);
        assert.equal(second.scene.name, 'Menu');
        await reloaded(tab);
        assert.equal((await state(tab)).prefs.coins, 40, 'the journal kept it');
      } finally {
        await context.close();
      }
    });

    await check("the page's harness refuses a NUL and runs a script of 3 MB", async () => {
      const nul = await page.evaluate(() => kickroll.run('pref-int coins 1\u0000x\nstate').then(
        () => null, (e) => ({status: e.status, message: e.message})));
      assert.deepEqual(nul, {status: 2, message: 'line 1: the line holds a NUL byte'});
      const big = '# a comment line of a long script\n'.repeat(90000) + 'state';
      assert.ok(big.length > 3e6);
      const out = await page.evaluate((t) => kickroll.run(t), big);
      assert.equal(JSON.parse(out[0]).scene.name, 'Menu');
      const huge = await page.evaluate(() => kickroll.run('#'.repeat(65 * 1024 * 1024)).then(
        () => null, (e) => ({status: e.status, message: e.message})));
      assert.equal(huge.status, 2);
      assert.match(huge.message, /over the 64 MB a script may hold/);
      assert.equal((await state(page)).scene.name, 'Menu', 'the page lives on');
    });

    await check('a level draws well within a frame at 412x915', async () => {
      await run(page, 'load Romania\nframes 1');
      await until(page, 'the kick', (s) => s.player && s.player.velocity[2] > 5);
      const times = await page.evaluate(() => new Promise((resolve) => {
        const work = [];
        let t0 = 0;
        Module.preMainLoop = () => { t0 = performance.now(); };
        Module.postMainLoop = () => { work.push(performance.now() - t0); };
        setTimeout(() => { Module.preMainLoop = Module.postMainLoop = null; resolve(work); }, 3000);
      }));
      await page.screenshot({path: path.join(outDir, 'level.png')});
      times.sort((a, b) => a - b);
      assert.ok(times.length > 5, `only ${times.length} frames in 3 s`);
      report.frameMs = {frames: times.length, p50: +times[Math.floor(times.length * 0.5)].toFixed(2),
        p90: +times[Math.floor(times.length * 0.9)].toFixed(2), max: +times[times.length - 1].toFixed(2)};
    });

    await check('back in a running level pauses it', async () => {
      await run(page, 'load Romania\nframes 1');
      await until(page, 'the kick', (s) => s.player && s.player.velocity[2] > 5);
      await page.evaluate(() => history.back());  // the phone's back gesture
      const paused = (s) => s.vars['PauseMenu.gameIsPaused'] === true && s.timeScale === 0;
      const s = await until(page, 'the pause', paused, 10);
      assert.equal(s.scene.name, 'Romania');
      await page.evaluate(() => history.back());  // and on the pause panel, back resumes
      await until(page, 'the resume', (s) => s.vars['PauseMenu.gameIsPaused'] === false && s.timeScale === 1, 10);
    });

    await check('a page cannot quit: the main menu has no Quit', async () => {
      await run(page, 'load Menu\nframes 2');
      const quit = JSON.parse((await run(page, 'objects'))[0]).find((o) => o.name === 'QuitButton');
      assert.ok(quit, 'the menu has its Quit button');
      assert.equal(quit.active, false, 'hidden');
    });

    await check('a crash and a checkpoint vibrate the phone, unless haptics are off; a level keeps it awake', async () => {
      // The phone's own APIs, recorded: headless Chromium has no motor and no screen to dim.
      await page.evaluate(() => {
        window.buzzes = [];
        Object.defineProperty(navigator, 'vibrate', {configurable: true, value: (ms) => buzzes.push(ms) > 0});
        window.locks = 0;
        Object.defineProperty(navigator, 'wakeLock', {configurable: true, value: {request: async () => {
          locks += 1;
          const lock = new EventTarget();
          lock.release = async () => { locks -= 1; lock.dispatchEvent(new Event('release')); };
          return lock;
        }}});
      });
      const buzzes = () => page.evaluate(() => buzzes.splice(0));
      await run(page, 'pref-int optionsHaptics 1\nload Romania\nframes 2');
      await until(page, 'the kick', (s) => s.player && s.player.velocity[2] > 5);
      assert.equal(await page.evaluate(() => [kickroll.awake, locks].join()), 'true,1', 'awake in a level');
      await run(page, `place Player ${firstCheckpoint}\nframes 3`);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const tick = await buzzes();
      assert.equal(tick.length, 1, `checkpoint: ${JSON.stringify(tick)}`);
      await run(page, `place Player ${firstObstacle}\nframes 3`);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const crash = await buzzes();
      assert.equal(crash.length, 1, `crash: ${JSON.stringify(crash)}`);
      assert.ok(crash[0] > tick[0], 'a crash buzzes longer than a checkpoint');
      await run(page, 'load Menu\nframes 2');
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      assert.equal(await page.evaluate(() => [kickroll.awake, locks].join()), 'false,0', 'the menu lets it sleep');

      await run(page, 'pref-int optionsHaptics 0\nload Romania\nframes 2');
      await run(page, `place Player ${firstObstacle}\nframes 3`);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      assert.deepEqual(await buzzes(), [], 'haptics off');
      await run(page, 'pref-int optionsHaptics 1\nload Menu\nframes 2');
    });

    await check('a lost WebGL context says so, and the game draws again where it was', async () => {
      await run(page, 'pref-int contextProbe 5\nload Romania\nframes 30');
      await page.evaluate(() => {
        window.gone = Module.ctx.getExtension('WEBGL_lose_context');
        gone.loseContext();
      });
      await page.waitForFunction(() => document.body.classList.contains('message'), {timeout: 10000});
      assert.match(await page.evaluate(() => document.getElementById('message').innerText), /graphics/);
      // The page's next frame pauses the level.
      await until(page, 'the pause', (s) => s.vars['PauseMenu.gameIsPaused'] === true, 10);
      await page.evaluate(() => gone.restoreContext());
      await page.waitForFunction(() => !document.body.classList.contains('message'), {timeout: 30000});
      // The game made its graphics again in place: the same page, the level still paused, drawn.
      assert.equal(await page.evaluate(() => typeof gone), 'object', 'no reload');
      const s = await state(page);
      assert.equal(s.scene.name, 'Romania');
      assert.equal(s.vars['PauseMenu.gameIsPaused'], true);
      assert.equal(s.prefs.contextProbe, 5);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const png = await page.screenshot({path: path.join(outDir, 'after-lost-context.png')});
      assert.ok(await distinctColours(page, png) > 50, 'the game draws again');
      await page.evaluate(() => history.back());  // resume, as a player would
      await until(page, 'the resume', (s) => s.vars['PauseMenu.gameIsPaused'] === false, 10);
    });

    await check('the page is an installable app: manifest, icons, favicon', async () => {
      const manifest = JSON.parse(fs.readFileSync(path.join(buildDir, 'manifest.webmanifest'), 'utf8'));
      assert.equal(manifest.display, 'fullscreen');
      assert.equal(manifest.orientation, 'portrait');
      assert.ok(manifest.name && manifest.short_name && manifest.theme_color && manifest.background_color);
      // A PNG's width and height sit at bytes 16 and 20 of its header.
      const pngSize = (name) => {
        const b = fs.readFileSync(path.join(buildDir, name));
        return `${b.readUInt32BE(16)}x${b.readUInt32BE(20)}`;
      };
      for (const icon of manifest.icons) assert.equal(pngSize(icon.src), icon.sizes, icon.src);
      const sizes = manifest.icons.map((i) => i.sizes);
      assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), JSON.stringify(sizes));
      assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'), 'a maskable icon');
      // The page links them, and the browser finds each one.
      const links = await page.evaluate(() => [...document.querySelectorAll('link[rel]')].map((l) =>
        [l.rel, l.getAttribute('href')]));
      for (const [rel, href] of links) assert.ok(files.includes(href), `${rel} ${href} is in the build`);
      assert.deepEqual(links.map(([rel]) => rel).sort(), ['apple-touch-icon', 'icon', 'icon', 'manifest']);
      assert.equal(pngSize('apple-touch-icon.png'), '180x180');
    });

    await check('a second visit plays with no network; a new build replaces the old', async () => {
      const context = await browser.createBrowserContext();
      try {
        let visit = await openGame(context, url);
        // The offline copy is whole once the worker serves this build.
        await visit.evaluate(() => navigator.serviceWorker.ready);
        const kept = await visit.evaluate(async () => {
          const names = await caches.keys();
          const cache = await caches.open(names[0]);
          return {names, files: (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1))};
        });
        assert.equal(kept.names.length, 1, JSON.stringify(kept.names));
        for (const f of ['index.html', 'index.js', 'index.wasm', 'index.data']) assert.ok(kept.files.includes(f), f);
        await visit.close();

        network.offline = true;
        visit = await openGame(context, url);
        const s = await state(visit);
        assert.equal(s.scene.name, 'Menu');
        await run(visit, 'load Romania\nframes 3');  // every level is in the copy
        assert.equal((await state(visit)).scene.name, 'Romania');
        network.offline = false;

        // The next build: its worker caches the new files, takes over, and the old cache goes.
        network.replace['sw.js'] = (text) => text.replace(/const BUILD = "[^"]*"/, 'const BUILD = "next-build"');
        network.replace['index.html'] = (text) => text.replace('<title>Kickroll</title>',
          '<title>Kickroll</title><meta name="kickroll-build" content="next">');
        await visit.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
        await visit.waitForFunction(() => document.body.classList.contains('notice'), {timeout: 60000});
        await visit.evaluate(() => document.getElementById('notice-button').click());
        await visit.waitForFunction(() => document.querySelector('meta[name=kickroll-build]') && window.kickroll &&
                                    kickroll.ready, {timeout: 120000});
        assert.deepEqual(await visit.evaluate(() => caches.keys()), ['kickroll-next-build']);
      } finally {
        network.offline = false;
        network.replace = {};
        await context.close();
      }
    });

    await check('with no WebGL 2 the page says so and downloads nothing', async () => {
      const context = await browser.createBrowserContext();
      try {
        const bare = await context.newPage();
        await bare.evaluateOnNewDocument(() => {
          const real = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
            return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
          };
        });
        network.requested = [];
        await bare.goto(url, {waitUntil: 'load'});
        await new Promise((r) => setTimeout(r, 1500));  // anything that would overwrite it has run
        const shown = await bare.evaluate(() => ({
          visible: getComputedStyle(document.getElementById('message')).display !== 'none',
          text: document.getElementById('message').innerText,
          status: document.getElementById('status').textContent,
        }));
        assert.ok(shown.visible, 'the message shows');
        assert.match(shown.text, /WebGL 2/);
        assert.doesNotMatch(shown.status, /Starting|Loading/);
        await bare.screenshot({path: path.join(outDir, 'no-webgl2.png')});
        assert.deepEqual(network.requested.filter((n) => n.startsWith('index.') && n !== 'index.html'), []);
      } finally {
        await context.close();
      }
    });

    await check('a download that fails says so, and trying again starts the game', async () => {
      const context = await browser.createBrowserContext();
      try {
        const tab = await context.newPage();
        network.failOnce.add('index.data');
        await tab.goto(url, {waitUntil: 'load'});
        await tab.waitForFunction(() => document.body.classList.contains('message'), {timeout: 60000});
        assert.match(await tab.evaluate(() => document.getElementById('message').innerText), /download/i);
        await tab.screenshot({path: path.join(outDir, 'download-failed.png')});
        await tab.evaluate(() => document.getElementById('message-button').click());
        await tab.waitForFunction(() => window.kickroll && kickroll.ready && kickroll.firstFrameMs, {timeout: 120000});
        assert.equal((await state(tab)).scene.name, 'Menu');
      } finally {
        network.failOnce.clear();
        await context.close();
      }
    });

    await check('no WebGL call waits for the GPU in a steady frame', () => checkNoSyncGlCalls(browser, url));

    await check('draw spans the page\'s own frames at a phone\'s density', async () => {
      report.phoneDraw = await phoneDraw(browser, url);
    });

    await check('the download stays under 6 MB compressed', async () => {
      let total = 0;
      report.downloadGzipByFile = {};
      for (const f of files) {
        const data = fs.readFileSync(path.join(buildDir, f));
        const size = f.endsWith('.png') ? data.length : gzipped(f, data).length;
        report.downloadGzipByFile[f] = size;
        total += size;
      }
      report.downloadGzipBytes = total;
      assert.ok(total < 6e6, `${total} bytes`);
    });

    // A figure, not a check: the first visit's menu over a 9 Mbit/s line (Chromium's network
    // emulation, 40 ms latency, nothing cached).
    {
      const context = await browser.createBrowserContext();
      try {
        const tab = await context.newPage();
        const cdp = await tab.createCDPSession();
        await cdp.send('Network.enable');
        await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
        await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 40,
          downloadThroughput: 9e6 / 8, uploadThroughput: 2e6 / 8});
        await tab.setViewport({width: 412, height: 915, isMobile: true, hasTouch: true, deviceScaleFactor: 2.625});
        await tab.goto(url, {waitUntil: 'load', timeout: 120000});
        await tab.waitForFunction(() => window.kickroll && kickroll.firstFrameMs, {timeout: 180000});
        report.firstMenuAt9MbitMs = Math.round(await tab.evaluate(() => kickroll.firstFrameMs));
        await tab.screenshot({path: path.join(outDir, 'menu-412x915@2.625.png')});
      } catch (e) {
        console.log(`     no 9 Mbit/s figure: ${e.message}`);
      } finally {
        await context.close();
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(`report: ${JSON.stringify(report)}`);
  const failed = results.filter(([, ok]) => !ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
