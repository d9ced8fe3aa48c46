// The browser build in a real browser: Debian's chromium driven by playwright-core,
// the site served on 127.0.0.1 by tools/web/serve.mjs for the length of the test.
//   node tools/web/browser_test.mjs [SITE_DIR] [OUT_DIR]
// SITE_DIR defaults to build-web/site; OUT_DIR (build-web/browser-test) gets the
// screenshots and sizes.json. The chromium is the one on PATH, or $HS_CHROMIUM.
// The flows every engine must pass are in test/flows.mjs; this file adds Chromium's
// driver for them and what only Chromium can show (CDP: throttling, installability).
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';
import {
  CHROMIUM_ARGS, LEVEL_SELECT_1, LINKS, PAUSED, PHONE, PLAYING, TITLE, WORLD_SELECT, findChromium, onScreen,
  BUTTONS, throttle,
} from './test/common.mjs';
import { endLevel1Replay, reloadKeepsSave, waitState, walkToLevel1 } from './test/flows.mjs';

const SITE = resolve(process.argv[2] || 'build-web/site');
const OUT = resolve(process.argv[3] || 'build-web/browser-test');
mkdirSync(OUT, { recursive: true });

let server, browser;
const errors = [];  // every console error and uncaught exception of our pages
const faults = [];  // the game's own messages of a missing or unreadable file
// Pages whose faults are the point of their step.
const FAULTY = /[?&](level=(0|31|99)|replay=nosuch)/;
let expectFaults = false;

// A page of the game whose console lines are kept, so the test can wait on what the
// game says without evaluating anything in the page (which counts as a user gesture).
async function openGame(context, query = '', before = null) {
  const page = await context.newPage();
  const lines = [];
  const waiters = [];
  page.on('console', (m) => {
    const text = m.text();
    if (m.type() === 'error' && !FAULTY.test(page.url()) && !expectFaults) errors.push(`${page.url()}: ${text}`);
    if (/^hammerstone: .*(missing|cannot|could not|unreadable)/.test(text) && !FAULTY.test(page.url()) &&
        !expectFaults) faults.push(`${page.url()}: ${text}`);
    lines.push(text);
    for (const w of waiters.slice()) if (w.match(text)) { waiters.splice(waiters.indexOf(w), 1); w.done(text); }
  });
  page.on('pageerror', (e) => errors.push(`${page.url()}: ${e.message}`));
  const said = (pattern, timeout = 20000) => {
    const match = (t) => (typeof pattern === 'string' ? t.includes(pattern) : pattern.test(t));
    const seen = lines.find(match);
    if (seen) return Promise.resolve(seen);
    return new Promise((done, fail) => {
      const w = { match, done: (t) => { clearTimeout(timer); done(t); } };
      const timer = setTimeout(() => {
        waiters.splice(waiters.indexOf(w), 1);
        fail(new Error(`the page never said ${pattern}; it said:\n  ${lines.slice(-15).join('\n  ')}`));
      }, timeout);
      waiters.push(w);
    });
  };
  const state = () => page.evaluate(() => window.hammerstone && window.hammerstone.state());
  const waitFor = (ok, what, timeout = 20000) =>
    page.waitForFunction(ok, null, { timeout, polling: 50 }).catch(async () => {
      throw new Error(`${what} did not happen; the state is ${JSON.stringify(await state().catch(() => null))}`);
    });
  const tap = async (name) => {
    const p = onScreen(...BUTTONS[name], page.viewportSize());
    await page.touchscreen.tap(p.x, p.y);
  };
  if (before) await before(page);
  await page.goto(server.url + query);
  return { page, lines, said, state, waitFor, tap };
}

// The driver of test/flows.mjs for Chromium: one page at a time in the context.
function chromiumDriver(context) {
  let g = null;
  return {
    get game() { return g; },
    async open(query) {
      if (g) await g.page.close();
      g = await openGame(context, query);
    },
    tap: (x, y) => g.page.touchscreen.tap(x, y),
    viewport: async () => g.page.viewportSize(),
    state: () => g.state(),
  };
}

const phone = { viewport: PHONE, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };
const levelRunning = (n) => (s) => s.gameState === PLAYING && s.currentLevel === n && s.levelRunning === 1;
let game;  // the page the steps below walk through, in one context so saves carry over
let context;
let driver;
const TITLE_SHOWS = 'the title shows, without sound until the first touch';
const TAPS = 'touch taps walk play, world 1, level 1; the first touch starts the sound';
const TWO_FINGERS = 'two fingers at once: run right while jumping';
const HIDDEN = 'hiding the page pauses the game';
const UPRIGHT_LEVEL = 'turning the phone upright pauses the level, and it stays paused when turned back';
const BACK = "the browser's back is the game's back key, and leaves the page only from the title";
const REPLAY = "level 1's replay played through the page completes it; the progress is stored";
const RELOAD = 'after a reload level 2 is unlocked';
const INSTALL = 'the page is installable: a manifest, its icons, a service worker; no installability error';
const OFFLINE = 'offline, a reload reaches the title, every package comes from the offline copy, levels play and save';
const MORE_GAMES = 'more games opens a new tab';
const UPRIGHT = 'a phone held upright is asked to turn';
const DENSE = 'on a density-4 screen the canvas has no more pixels a unit than the pictures';
const FULL_SCREEN = 'the full-screen button fills the screen';
const BAD = "a bad address (?level outside 1..30, a missing replay) shows the game's own message";
const SAVE_FAILS = 'a failed IndexedDB write is said on the page and tried again; nothing earned is lost';
const SLOW = 'on a slow link a level tapped early waits with the bar for its pictures; the title comes first and small';
const BROKEN = 'an aborted and a missing package are tried again and said in words; the rest of the chain goes on';
const CONNECTION = 'music lost with the connection comes once the browser is online again';

// Steps that build on others run only when those passed: else they would only time out.
const passed = new Set();
function step(name, fn, needs = []) {
  test(name, async (t) => {
    const missing = needs.filter((n) => !passed.has(n));
    if (missing.length) return t.skip(`needs: ${missing.join(', ')}`);
    await fn();
    passed.add(name);
  });
}

step('start the server and the browser', async () => {
  server = await serve(SITE);
  browser = await chromium.launch({
    executablePath: findChromium(),
    args: CHROMIUM_ARGS,
    // Sound must wait for the first touch, as on a phone.
    ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
  });
});

// Nothing leaves the machine: addresses other than our server's get a stand-in page.
async function closedContext(options) {
  const c = await browser.newContext(options);
  await c.route((url) => !url.href.startsWith(server.url), (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<title>elsewhere</title>' }));
  return c;
}

step(TITLE_SHOWS, async () => {
  context = await closedContext(phone);
  driver = chromiumDriver(context);
  await driver.open('');
  game = driver.game;
  await game.said(`hammerstone: screen ${TITLE} `);
  await game.said('hammerstone: sound suspended');
  assert.ok(!game.lines.includes('hammerstone: sound running'), 'sound started before any touch');
  await game.page.waitForTimeout(3000);  // the sign and the raptor come in
  assert.ok(!game.lines.includes('hammerstone: sound running'), 'sound started before any touch');
  await game.page.screenshot({ path: join(OUT, 'web-title.png') });
});

step(TAPS, async () => {
  await game.tap('play');
  await game.said(`hammerstone: screen ${WORLD_SELECT} `);
  await game.said('hammerstone: sound running');
  await game.tap('world1');
  await game.said(`hammerstone: screen ${LEVEL_SELECT_1} `);
  await game.tap('level1');
  await game.waitFor(() => {
    const s = window.hammerstone.state();
    return s.gameState === 0 && s.currentLevel === 1 && s.levelRunning === 1;
  }, 'level 1 starting');
}, [TITLE_SHOWS]);

step(TWO_FINGERS, async () => {
  // Multitouch through real touch events: the right arrow held, the jump button tapped.
  const cdp = await context.newCDPSession(game.page);
  const right = onScreen(120, 280), jump = onScreen(440, 280);
  const before = await game.state();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: right.x, y: right.y, id: 1 }] });
  await game.page.waitForTimeout(300);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: right.x, y: right.y, id: 1 }, { x: jump.x, y: jump.y, id: 2 }] });
  await game.page.waitForTimeout(300);
  const both = await game.state();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  assert.ok(both.player.x > before.player.x + 5, `did not run right: ${before.player.x} -> ${both.player.x}`);
  assert.ok(both.player.y < before.player.y - 5, `did not jump while running: ${before.player.y} -> ${both.player.y}`);
  await game.page.waitForTimeout(1500);
  await game.page.screenshot({ path: join(OUT, 'web-level01.png') });
}, [TAPS]);

step(HIDDEN, async () => {
  // Another tab in front takes the focus from the game's, as a phone's home button
  // would; Playwright keeps every page focused unless told not to.
  const cdp = await context.newCDPSession(game.page);
  await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: false });
  const top = await browser.newBrowserCDPSession();
  const { targetInfo } = await cdp.send('Target.getTargetInfo');
  const { targetId } = await top.send('Target.createTarget',
                                      { url: 'about:blank', browserContextId: targetInfo.browserContextId });
  await game.said(`hammerstone: screen ${PAUSED} `, 5000);
  await top.send('Target.activateTarget', { targetId: targetInfo.targetId });
  await top.send('Target.closeTarget', { targetId });
  await game.page.waitForTimeout(500);
  const s = await game.state();
  assert.equal(s.gameState, PAUSED, `not paused after another tab came to the front: ${JSON.stringify(s)}`);
  const tick = s.tick;
  await game.page.waitForTimeout(500);
  assert.equal((await game.state()).player.x, s.player.x, 'the caveman moves while paused');
  assert.ok((await game.state()).tick > tick, 'the paused game stopped drawing');
  await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: true });
}, [TAPS]);

step(UPRIGHT_LEVEL, async () => {
  await driver.open('?level=1');
  game = driver.game;
  await game.waitFor(() => {
    const s = window.hammerstone.state();
    return s && s.gameState === 0 && s.levelRunning === 1;
  }, 'level 1 starting');
  await game.page.setViewportSize({ width: PHONE.height, height: PHONE.width });
  await game.waitFor(() => window.hammerstone.state().gameState === 1, 'a pause when turned upright', 3000);
  assert.ok(await game.page.isVisible('#turn'), 'no request to turn the phone');
  const { energy } = await game.state();
  await game.page.setViewportSize(PHONE);
  await game.page.waitForTimeout(1500);
  const s = await game.state();
  assert.equal(s.gameState, PAUSED, `turned back, the level did not stay paused: ${JSON.stringify(s)}`);
  assert.deepEqual(s.energy, energy, 'hunger went on while upright');
}, [TAPS]);

step(BACK, async () => {
  // Each part starts behind a page of ours in the history: where leaving goes.
  const behind = async (query) => {
    await driver.open('');
    game = driver.game;
    await game.page.goto(server.url + 'replays/level01.replay');
    await game.page.goto(server.url + query);
    await waitState(driver, (s) => s.gameState !== undefined, 'the game starting');
  };
  const back = async (ok, what) => {
    await game.page.evaluate(() => history.back());
    await waitState(driver, ok, what, 3000);
    assert.ok(!/replays/.test(game.page.url()), `${what}: the page was left for ${game.page.url()}`);
  };
  await behind('?level=1');
  await waitState(driver, levelRunning(1), 'level 1 starting');
  await back((s) => s.gameState === PAUSED, 'back in a level pauses it');
  await back((s) => s.gameState === PLAYING, 'back in the pause menu plays on');
  await behind('');
  await waitState(driver, (s) => s.gameState === TITLE, 'the title');
  await game.tap('play');
  await waitState(driver, (s) => s.gameState === WORLD_SELECT, 'world select');
  await game.tap('world1');
  await waitState(driver, (s) => s.gameState === LEVEL_SELECT_1, "world 1's level select");
  await back((s) => s.gameState === WORLD_SELECT, "back from world 1's level select goes to world select");
  await back((s) => s.gameState === TITLE, 'back from world select goes to the title');
  await game.page.evaluate(() => history.back());
  await game.page.waitForURL(/replays\/level01\.replay$/, { timeout: 5000 }).catch(() => {
    throw new Error(`back at the title did not leave the page: ${game.page.url()}`);
  });
}, [TAPS]);

step(REPLAY, async () => {
  const end = await endLevel1Replay(driver);
  game = driver.game;
  assert.equal(end.maxlevel, 2, `the replay did not unlock level 2: ${JSON.stringify(end)}`);
  await game.said('hammerstone: progress stored', 10000);
}, [TITLE_SHOWS]);

step(RELOAD, async () => {
  await reloadKeepsSave(driver);
  game = driver.game;
  await game.tap('play');
  await game.said(`hammerstone: screen ${WORLD_SELECT} `);
  await game.tap('world1');
  await game.said(`hammerstone: screen ${LEVEL_SELECT_1} `);
  await game.tap('level2');
  await game.waitFor(() => {
    const s = window.hammerstone.state();
    return s.gameState === 0 && s.currentLevel === 2;
  }, 'level 2 starting');
}, [TAPS, REPLAY]);

// Installing and the offline copy want a profile of their own: Chromium installs
// nothing from an incognito one, which every other context here is.
let app, appDriver;
step(INSTALL, async () => {
  app = await chromium.launchPersistentContext(mkdtempSync(join(tmpdir(), 'hs-profile-')), {
    executablePath: findChromium(), args: CHROMIUM_ARGS, ...phone,
  });
  await app.route((url) => !url.href.startsWith(server.url), (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<title>elsewhere</title>' }));
  appDriver = chromiumDriver(app);
  await appDriver.open('');
  const g = appDriver.game;
  await g.said('hammerstone: every package is in', 60000);
  await g.said('hammerstone: service worker registered', 10000);
  await g.page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await app.newCDPSession(g.page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'Chromium would not install the page');
  const manifest = await (await fetch(server.url + 'manifest.webmanifest')).json();
  assert.equal(manifest.orientation, 'landscape');
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display), `display ${manifest.display}`);
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'), 'no maskable icon');
  for (const size of ['192x192', '512x512']) assert.ok(manifest.icons.some((i) => i.sizes === size), `no ${size} icon`);
  for (const i of manifest.icons.concat([{ src: 'apple-touch-icon.png' }])) {
    const r = await fetch(server.url + i.src);
    assert.equal(r.status, 200, `${i.src}: ${r.status}`);
  }
  // Installed for real and started as the installed app, landscape, at the title.
  // (Headless Chromium gives the app's window no display-mode of its own, so the
  // page there cannot tell; the manifest's display is checked above.)
  await cdp.send('PWA.install', { manifestId: server.url, installUrlOrBundleUrl: server.url });
  const started = app.waitForEvent('page', { timeout: 10000 });
  const { targetId } = await cdp.send('PWA.launch', { manifestId: server.url });
  assert.ok(targetId, 'the installed app did not start');
  const page = await started;
  await page.waitForFunction(() => window.hammerstone && window.hammerstone.state() &&
                             window.hammerstone.state().gameState === -1, null, { timeout: 20000 });
  await page.waitForTimeout(3000);
  const size = await page.evaluate(() => [innerWidth, innerHeight]);
  assert.ok(size[0] > size[1], `the installed app is not landscape: ${size}`);
  await page.screenshot({ path: join(OUT, 'web-installed.png') });
  await page.close();
});

step(OFFLINE, async () => {
  await app.setOffline(true);
  try {
    await appDriver.open('');
    const g = appDriver.game;
    await g.said(`hammerstone: screen ${TITLE} `);
    // Every package, so every level's pictures, sounds and music, from the offline copy.
    await g.said('hammerstone: every package is in', 30000);
    assert.ok(!g.lines.some((l) => /could not be fetched/.test(l)), 'a package was fetched from the network');
    for (const n of [11, 30]) {
      await appDriver.open(`?level=${n}`);
      await appDriver.game.said('hammerstone: every package is in', 30000);
      await waitState(appDriver, levelRunning(n), `level ${n} offline`);
    }
    const end = await endLevel1Replay(appDriver);
    assert.equal(end.maxlevel, 2);
    await appDriver.game.said('hammerstone: progress stored', 10000);
    await reloadKeepsSave(appDriver);
  } finally {
    await app.setOffline(false);
    await app.close();
  }
}, [INSTALL]);

step(MORE_GAMES, async () => {
  await driver.open('');
  game = driver.game;
  await game.said(`hammerstone: screen ${TITLE} `);
  const opened = context.waitForEvent('page', { timeout: 5000 });
  await game.tap('moreGames');
  const tab = await opened;
  assert.match(tab.url(), /^https?:\/\//);
  await tab.close();
}, [TAPS]);

step(UPRIGHT, async () => {
  const upright = await closedContext({ ...phone, viewport: { width: PHONE.height, height: PHONE.width } });
  const g = await openGame(upright);
  await g.said(`hammerstone: screen ${TITLE} `);
  assert.ok(await g.page.isVisible('#turn'), 'no request to turn the phone');
  await g.page.setViewportSize(PHONE);
  assert.ok(!(await g.page.isVisible('#turn')), 'a phone held sideways is asked to turn');
  await upright.close();
});

step(DENSE, async () => {
  const dense = await closedContext({ ...phone, deviceScaleFactor: 4 });
  const g = await openGame(dense);
  await g.said(`hammerstone: screen ${TITLE} `);
  await g.page.waitForTimeout(500);
  const [w, h] = await g.page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  const unit = Math.min(PHONE.width / 480, PHONE.height / 320);  // CSS pixels a unit
  // 3 pixels a unit at most (title1.png is 1440 pixels for 480 units); density 4 would give 4.9.
  assert.ok(w <= Math.ceil(PHONE.width * 3 / unit) && h <= Math.ceil(PHONE.height * 3 / unit), `canvas ${w} x ${h}`);
  assert.ok(w >= PHONE.width * 2, `canvas ${w} x ${h}: no sharper than density 1`);
  await dense.close();
});

step(FULL_SCREEN, async () => {
  await game.page.tap('#fullscreen');
  await game.page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
  assert.ok(!(await game.page.isVisible('#fullscreen')), 'the button stays in full screen');
  await game.page.evaluate(() => document.exitFullscreen());
}, [MORE_GAMES]);

step(BAD, async () => {
  const bad = await closedContext(phone);
  for (const [query, message] of [
    ['?level=0', "--level takes a whole number from 1 to 30, not '0'"],
    ['?level=31', "--level takes a whole number from 1 to 30, not '31'"],
    ['?level=99', "--level takes a whole number from 1 to 30, not '99'"],
    ['?replay=nosuch.replay', '/replays/nosuch.replay: cannot be read'],
  ]) {
    const g = await openGame(bad, query);
    await g.page.waitForFunction((m) => document.getElementById('status').textContent.includes(m), message,
                                 { timeout: 20000 }).catch(async () => {
      throw new Error(`${query}: the page says "${await g.page.textContent('#status')}", not "${message}"`);
    });
    assert.match(await g.page.textContent('#status'), /^The game stopped: /);
    assert.ok(await g.page.isVisible('#status'), `${query}: the message is not on the screen`);
    await g.page.close();
  }
  await bad.close();
});

// The first write of the saves aborts at commit, as a full quota does, while
// window.hsFull is set; every request before the commit succeeds.
function fullDisk() {
  window.hsFull = !localStorage.getItem('hsRoom');
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function () {
    const req = put.apply(this, arguments);
    const tx = this.transaction;
    if (window.hsFull && !tx.hsAborting) {
      tx.hsAborting = true;
      req.addEventListener('success', () => {
        try {
          tx.abort();
        } catch {}
      });
    }
    return req;
  };
}

step(SAVE_FAILS, async () => {
  const full = await closedContext(phone);
  await full.addInitScript(fullDisk);
  const d = chromiumDriver(full);
  expectFaults = true;
  try {
    const end = await endLevel1Replay(d);
    assert.equal(end.maxlevel, 2);
    await d.game.said('hammerstone: progress could not be stored', 10000);
    await d.game.said(/notice "Your progress could not be stored \(AbortError\)/, 5000);
    await d.game.page.screenshot({ path: join(OUT, 'web-save-failed.png') });
    // Room again: the next try stores what was earned.
    await d.game.page.evaluate(() => {
      window.hsFull = false;
      localStorage.setItem('hsRoom', '1');
    });
    await d.game.said('hammerstone: progress stored', 20000);
    assert.equal(await d.game.page.textContent('#notice'), '', 'the notice stays after the save worked');
  } finally {
    expectFaults = false;
  }
  await d.open('');
  await waitState(d, (s) => s.gameState === TITLE && s.maxlevel === 2, 'level 2 unlocked after the reload');
  await full.close();
});

step(SLOW, async () => {
  const slow = await closedContext(phone);
  let g;
  let cdp;
  let bytes = 0, titleBytes = null;
  const perFile = new Map();
  g = await openGame(slow, '', async (page) => {
    cdp = await slow.newCDPSession(page);
    await cdp.send('Network.enable');
    await throttle(cdp, LINKS.slow);
    const urls = new Map();
    cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, new URL(e.request.url).pathname));
    cdp.on('Network.loadingFinished', (e) => {
      perFile.set(urls.get(e.requestId), e.encodedDataLength);
      bytes += e.encodedDataLength;
    });
  });
  const start = Date.now();
  await g.said(`hammerstone: screen ${TITLE} `, 60000);
  const titleAt = Date.now() - start;
  titleBytes = bytes;
  const beforeTitle = Object.fromEntries(perFile);
  // Into level 1 at once, while its pictures are still on their way.
  await g.tap('play');
  await g.said(`hammerstone: screen ${WORLD_SELECT} `);
  await g.tap('world1');
  await g.said(`hammerstone: screen ${LEVEL_SELECT_1} `);
  assert.ok(!(await g.page.evaluate(() => Module.hsArrived('world1'))), 'world 1 arrived before the title: too big');
  await g.tap('level1');
  await g.said('hammerstone: level 1 waits for its pictures', 5000);
  await g.page.waitForTimeout(300);
  assert.ok(await g.page.isVisible('#bar'), 'no progress bar while level 1 waits');
  assert.match(await g.page.textContent('#status'), /^Level 1 starts when its pictures are in: /);
  await g.page.screenshot({ path: join(OUT, 'web-waiting-level.png') });
  // Loaded, as a tap does, but not one tick run nor drawn while its pictures are out.
  const waiting = await g.state();
  await g.page.waitForTimeout(500);
  const still = await g.state();
  assert.equal(still.tick, waiting.tick, 'level 1 ran before its pictures');
  assert.deepEqual(still.player, waiting.player, 'the caveman moved before his pictures came');
  await g.said('hammerstone: the level starts', 30000);
  const levelAt = Date.now() - start;
  // The level's first tick came after its pictures, and it runs now.
  const order = g.lines.filter((l) => /package world1 in|the level starts/.test(l));
  assert.deepEqual(order, ['hammerstone: package world1 in', 'hammerstone: the level starts']);
  await g.waitFor(() => {
    const s = window.hammerstone.state();
    return s.gameState === 0 && s.levelRunning === 1;
  }, 'level 1 running once its pictures are in');
  assert.ok(!(await g.page.isVisible('#loading')), 'the bar stays over the running level');
  const sizes = {
    throttle: LINKS.slow.name, bytesBeforeTitle: titleBytes, msToTitle: titleAt, filesBeforeTitle: beforeTitle,
    msToLevel1WithPictures: levelAt,
  };
  writeFileSync(join(OUT, 'sizes.json'), JSON.stringify(sizes, null, 2) + '\n');
  console.log(`# slow link: the title after ${(titleAt / 1000).toFixed(1)} s (${(titleBytes / 1e6).toFixed(2)} MB), ` +
              `level 1 with its pictures after ${(levelAt / 1000).toFixed(1)} s`);
  await slow.close();
  assert.ok(titleBytes <= 1.2e6, `${titleBytes} bytes arrived before the title, more than 1.2 MB`);
});

step(BROKEN, async () => {
  const c = await closedContext(phone);
  // world 1 cut off half way, then the first track missing twice.
  server.faults.set(/\/world1\.\w+\.data$/, { kind: 'cut', times: 1 });
  server.faults.set(/\/music1\.\w+\.data$/, { kind: '404', times: 2 });
  expectFaults = true;
  try {
    const g = await openGame(c, '?level=1');
    await g.said(/world1\.\w+\.data could not be fetched/, 20000);
    await g.said(/notice "Could not fetch the pictures of world 1 \(/, 5000);
    assert.equal((await g.state()).levelRunning, 0, 'level 1 ran without its pictures');
    await g.said(/music1\.\w+\.data could not be fetched \(HTTP 404\)/, 20000);
    // The chain goes on past the missing track: the sounds come while it waits.
    await g.said('hammerstone: package effects in', 20000);
    await g.said('hammerstone: package music1 in', 30000);
    await g.said('hammerstone: every package is in', 60000);
    await g.waitFor(() => window.hammerstone.state().levelRunning === 1, 'level 1 running');
    assert.equal(await g.page.textContent('#notice'), '', 'the notice stays after everything came');
  } finally {
    expectFaults = false;
    server.faults.clear();
  }
  await c.close();
});

step(CONNECTION, async () => {
  const c = await closedContext({ ...phone });
  expectFaults = true;
  // The pictures after core still to come at the title, and then no connection.
  server.faults.set(/\/world1\.\w+\.data$/, { kind: 'late', times: 1 });
  const g = await openGame(c, '');
  await g.said(`hammerstone: screen ${TITLE} `, 30000);
  await c.setOffline(true);
  await g.said(/could not be fetched \(the browser is offline\)/, 20000);
  await g.said(/notice "No connection: /, 5000);
  await g.page.waitForTimeout(2000);
  // Online again, at full speed.
  await c.setOffline(false);
  await g.said('hammerstone: package music1 in', 30000);
  // What SDL's audio callback writes, once the first touch has let sound start.
  await g.tap('play');
  await g.said(`hammerstone: screen ${WORLD_SELECT} `);
  await g.tap('world1');
  await g.said(`hammerstone: screen ${LEVEL_SELECT_1} `);
  await g.tap('level1');
  await g.waitFor(() => window.hammerstone.state().levelRunning === 1, 'level 1 running');
  await g.page.evaluate(() => {
    const node = Module.SDL2.audio.scriptProcessorNode;
    const fill = node.onaudioprocess;
    window.loudest = 0;
    node.onaudioprocess = (e) => {
      fill(e);
      for (const v of e.outputBuffer.getChannelData(0)) window.loudest = Math.max(window.loudest, Math.abs(v));
    };
  });
  await g.page.waitForFunction(() => window.loudest > 0.01, null, { timeout: 5000, polling: 100 }).catch(() => {
    throw new Error('the music of level 1 did not play once the connection was back');
  }).finally(() => {
    expectFaults = false;
    server.faults.clear();
  });
  await c.close();
});

test('no error reached the console, and no file was missing', () => {
  assert.deepEqual(errors, []);
  assert.deepEqual(faults, []);
});

test('stop the browser and the server', async () => {
  if (app) await app.close().catch(() => {});  // left open when a step before its close failed
  if (browser) await browser.close();
  if (server) await server.close();
});
