// The web build's timings, in Debian's chromium with CDP's network and CPU throttling:
//   node tools/web/bench.mjs [SITE_DIR] [OUT_JSON]
// - first visit on a slow and a good link: when the title shows, when level 1
//   (tapped as early as the menus allow) runs with its pictures in, when its music is in;
// - a weak phone (CPU slowed 4x and 6x): the spread of the intervals between drawn
//   frames in level 1, and the longest main-thread task while the level plays and
//   the rest of the packages arrive.
// Figures go to OUT_JSON (default build-web/bench.json) and the console; BENCHMARKS.md
// quotes them.
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, LINKS, PHONE, PLAYING, TITLE, findChromium, onScreen, BUTTONS, throttle } from './test/common.mjs';
import { serve } from './serve.mjs';

const SITE = resolve(process.argv[2] || 'build-web/site');
const OUT = resolve(process.argv[3] || 'build-web/bench.json');
const server = await serve(SITE);
const browser = await chromium.launch({ executablePath: findChromium(), args: CHROMIUM_ARGS });
const phone = { viewport: PHONE, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };

// Every display frame the game draws in (a WebGL draw call during the frame's
// animation-frame callbacks) and every long task, from the page's first moment.
function watchFrames() {
  window.__drawn = [];
  window.__long = [];
  let frameTime = 0;
  const raf = window.requestAnimationFrame;
  window.requestAnimationFrame = function (fn) {
    return raf.call(window, (t) => {
      frameTime = t;
      fn(t);
    });
  };
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attrs) {
    const ctx = get.call(this, type, attrs);
    if (ctx && /webgl/.test(type) && !ctx.__watched) {
      ctx.__watched = true;
      for (const f of ['drawArrays', 'drawElements']) {
        const draw = ctx[f];
        // The display frame a picture is drawn in: its animation-frame time, once.
        ctx[f] = function () {
          const d = window.__drawn;
          if (d[d.length - 1] !== frameTime) d.push(frameTime);
          return draw.apply(this, arguments);
        };
      }
    }
    return ctx;
  };
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__long.push([e.startTime, e.duration]);
  }).observe({ type: 'longtask', buffered: true });
}

async function open(context) {
  const page = await context.newPage();
  await page.addInitScript(watchFrames);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const lines = [];
  page.on('console', (m) => lines.push([Date.now(), m.text()]));
  return { page, cdp, lines };
}

const state = (page) => page.evaluate(() => window.hammerstone && window.hammerstone.state()).catch(() => null);
async function until(page, ok, timeout) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await state(page);
    if (s && ok(s)) return s;
    if (Date.now() > end) throw new Error(`timed out; state ${JSON.stringify(s)}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}
async function tap(page, name) {
  const p = onScreen(...BUTTONS[name]);
  await page.touchscreen.tap(p.x, p.y);
}

// Into level 1 as fast as the menus let a player: each tap as soon as its screen shows.
async function intoLevel1(page) {
  await until(page, (s) => s.gameState === TITLE, 120000);
  const title = Date.now();
  await tap(page, 'play');
  await until(page, (s) => s.gameState === -2, 10000);
  await tap(page, 'world1');
  await until(page, (s) => s.gameState === -3, 10000);
  await tap(page, 'level1');
  await until(page, (s) => s.gameState === PLAYING && s.levelRunning === 1, 120000);
  return { title, level: Date.now() };
}

async function firstVisit(link) {
  const context = await browser.newContext(phone);
  const { page, cdp } = await open(context);
  await throttle(cdp, link);
  const done = new Map();
  const urls = new Map();
  let bytes = 0;
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, new URL(e.request.url).pathname));
  cdp.on('Network.loadingFinished', (e) => {
    done.set(urls.get(e.requestId), Date.now());
    bytes += e.encodedDataLength;
  });
  const start = Date.now();
  await page.goto(server.url, { waitUntil: 'commit' });
  const at = await intoLevel1(page);
  // The packages that hold level 1's pictures and its music, in either layout.
  const finished = async (re, timeout) => {
    const end = Date.now() + timeout;
    for (;;) {
      const hit = [...done].filter(([p]) => re.test(p)).map(([, t]) => t);
      if (hit.length) return Math.max(...hit);
      if (Date.now() > end) return null;
      await new Promise((r) => setTimeout(r, 100));
    }
  };
  const pictures = await finished(/\/(pictures\.data|world1\.\w+\.data)$/, 120000);
  const music = await finished(/\/(music\.data|music1\.\w+\.data)$/, 180000);
  await context.close();
  const ms = (t) => (t === null ? null : t - start);
  return {
    link: link.name, msToTitle: ms(at.title), msToLevel1: ms(at.level),
    msToLevel1WithPictures: Math.max(ms(at.level), ms(pictures)), msToLevel1Music: ms(music), bytesByThen: bytes,
  };
}

async function weakPhone(rate) {
  const context = await browser.newContext(phone);
  const { page, cdp } = await open(context);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.goto(server.url);
  const at = await intoLevel1(page);
  const levelStart = await page.evaluate(() => performance.now());
  await page.waitForTimeout(12000);
  const { drawn, long } = await page.evaluate(() => ({ drawn: window.__drawn, long: window.__long }));
  await context.close();
  // Frames from 4 s into the level, once the first pictures have settled.
  const frames = drawn.filter((t) => t > levelStart + 4000);
  const gaps = frames.slice(1).map((t, i) => t - frames[i]);
  const within = gaps.filter((g) => g >= 25 && g <= 41).length;
  const during = long.filter(([t]) => t >= levelStart).map(([, d]) => d);
  const sorted = gaps.slice().sort((a, b) => a - b);
  const pct = (q) => Math.round(sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] * 10) / 10;
  return {
    cpuSlowdown: rate, frames: gaps.length, shareWithin33pm8: Math.round(1000 * within / gaps.length) / 1000,
    intervalP5: pct(0.05), intervalMedian: pct(0.5), intervalP95: pct(0.95),
    framesPerSecond: Math.round(10 * 1000 * gaps.length / (frames[frames.length - 1] - frames[0])) / 10,
    longestTaskInLevelMs: Math.round(Math.max(0, ...during)), tasksOver50InLevel: during.length,
  };
}

const result = { site: SITE, date: new Date().toISOString(), load: [], weak: [] };
try {
  // HS_BENCH=load or weak runs only that half.
  const only = process.env.HS_BENCH;
  if (only !== 'weak') for (const link of [LINKS.slow, LINKS.good]) result.load.push(await firstVisit(link));
  if (only !== 'load') for (const rate of [4, 6]) result.weak.push(await weakPhone(rate));
} finally {
  await browser.close();
  await server.close();
}
writeFileSync(OUT, JSON.stringify(result, null, 2) + '\n');
console.log(JSON.stringify(result, null, 2));
