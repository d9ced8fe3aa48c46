// The page in the two engines besides Chromium: Debian's Firefox ESR (puppeteer-core over
// WebDriver BiDi, touch taps) and WebKitGTK (WebKitWebDriver and its MiniBrowser through
// selenium-webdriver, mouse taps). Each walks the title, world 1 and level 1 by taps,
// ends level 1's replay in the state line the desktop game ends it in, and keeps the
// save across a reload; WebKit also plays with WebGL switched off.
//   tools/with_xvfb.sh 1024x768x24 node tools/web/engines/engines_test.mjs [SITE_DIR] [OUT_DIR]
//       [--game build/hammerstone] [--assets build/assets] [--engines firefox,webkit]
// The site is served on 127.0.0.1 by tools/web/serve.mjs; OUT_DIR gets a screenshot of
// each engine's level 1 and times.json. Sound goes to a PulseAudio null sink of its own.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { parseArgs } from 'node:util';
import { serve } from '../serve.mjs';
import { openFirefox } from './firefox.mjs';
import { TITLE, drawingContext, endLevel1Replay, reloadKeepsSave, waitState, walkToLevel } from './flows.mjs';
import { startNullSink } from './pulse.mjs';
import { openWebKit } from './webkit.mjs';

const { values: opts, positionals } = parseArgs({
  allowPositionals: true,
  options: {
    game: { type: 'string', default: 'build/hammerstone' },
    assets: { type: 'string', default: 'build/assets' },
    engines: { type: 'string', default: 'firefox,webkit' },
  },
});
const SITE = resolve(positionals[0] || 'build-web/site');
const OUT = resolve(positionals[1] || 'build-web/engines-test');
const ENGINES = opts.engines.split(',');
mkdirSync(OUT, { recursive: true });

const PHONE = { width: 844, height: 390 };
const REPLAY = fileURLToPath(new URL('../../../levels/replays/level01.replay', import.meta.url));
const times = {};

// The line the desktop game ends level 1's replay in, headless on a fresh save.
function desktopLine() {
  const save = mkdtempSync(join(tmpdir(), 'hs-engines-save-'));
  try {
    return JSON.parse(execFileSync(resolve(opts.game), [
      '--headless', '--level', '1', '--replay', REPLAY, '--assets', resolve(opts.assets), '--save-dir', save,
      '--print-state'], { stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim().split('\n').pop());
  } finally {
    rmSync(save, { recursive: true, force: true });
  }
}

let server, sound, want;
before(async () => {
  want = desktopLine();
  server = await serve(SITE);
  sound = await startNullSink();
});
after(async () => {
  writeFileSync(join(OUT, 'times.json'), JSON.stringify(times, null, 2) + '\n');
  if (sound) await sound.stop();
  if (server) await server.close();
});

async function timed(engine, what, fn) {
  const start = Date.now();
  const result = await fn();
  (times[engine] ||= {})[what] = Date.now() - start;
  return result;
}

// One engine's walk, replay and reload, in one browser profile so that the save carries over.
function engineSuite(engine, open) {
  describe(engine, () => {
    let d;
    before(async () => {
      d = await timed(engine, 'msToStart', () => open());
      console.log(`# ${engine}: ${d.name}`);
    });
    after(async () => {
      if (d) await d.close();
    });

    test('taps walk the title, world 1 and level 1', async () => {
      await timed(engine, 'msToLevel1', async () => {
        await d.open('');
        // A fresh profile: the save the reload finds is this run's own.
        const title = await waitState(d, (s) => s.gameState === TITLE, 'the title', 60000);
        assert.equal(title.maxlevel, 1, 'the browser started with a save');
        await walkToLevel(d);
      });
      const taps = await d.eval('window.hsTaps');
      console.log(`# ${engine}: the three taps came as ${JSON.stringify(taps)}`);
      if (engine === 'firefox') assert.equal(taps.touchend, 3, `taps were not touches: ${JSON.stringify(taps)}`);
      console.log(`# ${engine}: the game draws on a ${await drawingContext(d)} canvas`);
      await new Promise((r) => setTimeout(r, 1500));
      await d.screenshot(join(OUT, `${engine}-level01.png`));
      if (d.lines) {
        // Held back at first, running after the taps: Firefox found a device. (The driver's
        // evaluations count as gestures here, so which gesture let it start is Chromium's test.)
        const sounds = d.lines.filter((l) => l.startsWith('hammerstone: sound '));
        assert.equal(sounds[0], 'hammerstone: sound suspended', `sound before the first tap: ${sounds}`);
        assert.ok(sounds.includes('hammerstone: sound running'), `no sound after the taps: ${sounds}`);
      }
    });

    test("level 1's replay ends in the desktop game's state line", async () => {
      const got = await timed(engine, 'msReplay', () => endLevel1Replay(d, want.tick));
      assert.deepEqual(got, want);
    });

    test('a reload keeps the save: level 2 is unlocked and a tap starts it', async () => {
      await timed(engine, 'msReload', () => reloadKeepsSave(d));
    });

    if (engine === 'firefox') {
      test('no error reached the console', () => assert.deepEqual(d.errors, []));
    }
  });
}

if (ENGINES.includes('firefox')) engineSuite('firefox', () => openFirefox(server.url, PHONE, sound.env));
if (ENGINES.includes('webkit')) {
  engineSuite('webkit', () => openWebKit(server.url, PHONE, { env: sound.env }));

  // Without WebGL SDL falls back to its software renderer on a 2D canvas.
  test('WebKit without WebGL reaches the title and plays level 1 on the 2D path', async () => {
    const d = await openWebKit(server.url, PHONE, { env: sound.env, browserArgs: ['--enable-webgl=false'] });
    try {
      await d.open('');
      assert.equal(await d.eval('typeof WebGLRenderingContext'), 'undefined', 'WebGL is still there');
      await waitState(d, (s) => s.gameState === TITLE, 'the title without WebGL', 30000).catch(async (e) => {
        throw new Error(`${e.message}; the page shows: ${JSON.stringify(await d.text())}`);
      });
      assert.equal(await drawingContext(d), '2d');
      await walkToLevel(d);
      await d.screenshot(join(OUT, 'webkit-no-webgl-level01.png'));
    } finally {
      await d.close();
    }
  });
}
