// The browser build in a real browser: Debian's chromium driven by playwright-core,
// the site served on 127.0.0.1 by tools/web/serve.mjs for the length of the test.
//   node tools/web/browser_test.mjs [SITE_DIR] [OUT_DIR]
// SITE_DIR defaults to build-web/site; OUT_DIR (build-web/browser-test) gets the
// screenshots and sizes.json. The chromium is the one on PATH, or $HS_CHROMIUM.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const SITE = resolve(process.argv[2] || 'build-web/site');
const OUT = resolve(process.argv[3] || 'build-web/browser-test');
mkdirSync(OUT, { recursive: true });

// The logical screen is 480 x 320, letterboxed in the window like on the desktop.
const PHONE = { width: 844, height: 390 };
function onScreen(x, y, view = PHONE) {
  const scale = Math.min(view.width / 480, view.height / 320);
  return { x: (view.width - 480 * scale) / 2 + x * scale, y: (view.height - 320 * scale) / 2 + y * scale };
}
const BUTTONS = { play: [380, 280], moreGames: [90, 280], world1: [120, 180], level1: [80, 100], level2: [150, 100] };
const TITLE = -1, WORLD_SELECT = -2, LEVEL_SELECT_1 = -3, PLAYING = 0, PAUSED = 1;

function findChromium() {
  if (process.env.HS_CHROMIUM) return process.env.HS_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium), or set HS_CHROMIUM');
}

// This machine's network is closed: Chromium's own background connections stay off.
const ARGS = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
              '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

let server, browser;
const errors = [];  // every console error and uncaught exception of our pages
const faults = [];  // the game's own messages of a missing or unreadable file

// A page of the game whose console lines are kept, so the test can wait on what the
// game says without evaluating anything in the page (which counts as a user gesture).
async function openGame(context, query = '') {
  const page = await context.newPage();
  const lines = [];
  const waiters = [];
  page.on('console', (m) => {
    const text = m.text();
    if (m.type() === 'error') errors.push(`${page.url()}: ${text}`);
    if (/^hammerstone: .*(missing|cannot|could not|unreadable)/.test(text)) faults.push(`${page.url()}: ${text}`);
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
  const state = () => page.evaluate(() => window.hammerstone.state());
  const waitState = (ok, what, timeout = 20000) =>
    page.waitForFunction(ok, null, { timeout, polling: 50 }).catch(async () => {
      throw new Error(`${what} did not happen; the state is ${JSON.stringify(await state())}`);
    });
  const tap = async (name) => {
    const p = onScreen(...BUTTONS[name], page.viewportSize());
    await page.touchscreen.tap(p.x, p.y);
  };
  await page.goto(server.url + query);
  return { page, lines, said, state, waitState, tap };
}

const phone = { viewport: PHONE, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };
let game;  // the page the steps below walk through, in one context so saves carry over
let context;
const TITLE_SHOWS = 'the title shows, without sound until the first touch';
const TAPS = 'touch taps walk play, world 1, level 1; the first touch starts the sound';
const TWO_FINGERS = 'two fingers at once: run right while jumping';
const HIDDEN = 'hiding the page pauses the game';
const REPLAY = "level 1's replay played through the page completes it; the progress is stored";
const RELOAD = 'after a reload level 2 is unlocked';
const MORE_GAMES = 'more games opens a new tab';
const UPRIGHT = 'a phone held upright is asked to turn';
const FULL_SCREEN = 'the full-screen button fills the screen';
const SIZES = 'at most 4 MB before the title on a 10 Mbit/s, 50 ms connection; level 1 plays before the rest arrives, its music when it comes';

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
    args: ARGS,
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
  game = await openGame(context);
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
  await game.waitState(() => {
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
}, [TAPS]);

step(REPLAY, async () => {
  await game.page.close();
  game = await openGame(context, '?level=1&replay=level01.replay');
  await game.said('unlocked 2', 60000);
  await game.said('hammerstone: progress stored', 10000);
}, [TITLE_SHOWS]);

step(RELOAD, async () => {
  await game.page.close();
  game = await openGame(context);
  await game.said(`hammerstone: screen ${TITLE} `);
  assert.equal((await game.state()).maxlevel, 2);
  await game.tap('play');
  await game.said(`hammerstone: screen ${WORLD_SELECT} `);
  await game.tap('world1');
  await game.said(`hammerstone: screen ${LEVEL_SELECT_1} `);
  await game.tap('level2');
  await game.waitState(() => {
    const s = window.hammerstone.state();
    return s.gameState === 0 && s.currentLevel === 2;
  }, 'level 2 starting');
}, [TAPS, REPLAY]);

step(MORE_GAMES, async () => {
  await game.page.close();
  game = await openGame(context);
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

step(FULL_SCREEN, async () => {
  await game.page.tap('#fullscreen');
  await game.page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
  assert.ok(!(await game.page.isVisible('#fullscreen')), 'the button stays in full screen');
  await game.page.evaluate(() => document.exitFullscreen());
}, [MORE_GAMES]);

step(SIZES, async () => {
  const slow = await closedContext(phone);
  const page = await slow.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`${page.url()}: ${m.text()}`);
    if (/^hammerstone: .*(missing|cannot|could not|unreadable)/.test(m.text())) faults.push(`${page.url()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => errors.push(`${page.url()}: ${e.message}`));
  const cdp = await slow.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions',
                 { offline: false, latency: 50, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
  let bytes = 0, titleBytes = null;
  const perFile = new Map();
  const urls = new Map();
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, new URL(e.request.url).pathname));
  cdp.on('Network.loadingFinished', (e) => {
    const path = urls.get(e.requestId);
    perFile.set(path, e.encodedDataLength);
    bytes += e.encodedDataLength;
  });
  let inFlight = new Map();
  cdp.on('Network.dataReceived', (e) => inFlight.set(e.requestId, (inFlight.get(e.requestId) || 0) + e.encodedDataLength));
  let titleAt = null;
  const start = Date.now();
  const title = new Promise((done) => page.on('console', (m) => {
    if (titleAt === null && m.text().startsWith(`hammerstone: screen ${TITLE} `)) {
      titleAt = Date.now() - start;
      // Finished requests, and what has come of those still running.
      titleBytes = bytes;
      for (const [id, n] of inFlight) if (![...perFile.keys()].includes(urls.get(id))) titleBytes += n;
      done();
    }
  }));
  await page.goto(server.url);
  await title;
  const beforeTitle = Object.fromEntries(perFile);
  // Into level 1 at once, while the other pictures and the music are still on their way.
  const said = (text) => page.waitForEvent('console', { predicate: (m) => m.text().startsWith(text), timeout: 20000 });
  for (const [button, screen] of [['play', WORLD_SELECT], ['world1', LEVEL_SELECT_1], ['level1', PLAYING]]) {
    const next = said(`hammerstone: screen ${screen} `);
    const p = onScreen(...BUTTONS[button]);
    await page.touchscreen.tap(p.x, p.y);
    await next;
  }
  assert.ok(await page.evaluate(() => Module.hsAssetsPending()), 'everything had arrived before level 1 began');
  // What SDL's audio callback writes: silence until the level's music has arrived.
  await page.evaluate(() => {
    const node = Module.SDL2.audio.scriptProcessorNode;
    const fill = node.onaudioprocess;
    window.loudest = 0;
    node.onaudioprocess = (e) => {
      fill(e);
      for (const v of e.outputBuffer.getChannelData(0)) window.loudest = Math.max(window.loudest, Math.abs(v));
    };
  });
  await page.waitForFunction(() => !Module.hsAssetsPending(), null, { timeout: 120000, polling: 200 });
  const everything = Date.now() - start;
  await page.waitForFunction(() => window.loudest > 0.01, null, { timeout: 5000, polling: 100 }).catch(() => {
    throw new Error('the music of level 1 did not start when it arrived');
  });
  const siteBytes = (ext) => readdirSync(SITE).filter((f) => f.endsWith(ext)).reduce((n, f) => n + statSync(join(SITE, f)).size, 0);
  const sizes = {
    throttle: '10 Mbit/s down and up, 50 ms latency',
    bytesBeforeTitle: titleBytes,
    msToTitle: titleAt,
    filesBeforeTitle: beforeTitle,
    msToEverything: everything,
    bytesOfEverything: bytes,
    wasmBytes: siteBytes('.wasm'),
    wasmGzipBytes: siteBytes('.wasm.gz'),
    jsBytes: siteBytes('.js'),
    dataBytes: siteBytes('.data'),
  };
  writeFileSync(join(OUT, 'sizes.json'), JSON.stringify(sizes, null, 2) + '\n');
  console.log(`# before the title: ${(titleBytes / 1e6).toFixed(2)} MB in ${(titleAt / 1000).toFixed(1)} s; ` +
              `everything (music too): ${(bytes / 1e6).toFixed(2)} MB in ${(everything / 1000).toFixed(1)} s`);
  await slow.close();
  assert.ok(titleBytes <= 4e6, `${titleBytes} bytes arrived before the title, more than 4 MB`);
});

test('no error reached the console, and no file was missing', () => {
  assert.deepEqual(errors, []);
  assert.deepEqual(faults, []);
});

test('stop the browser and the server', async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});
