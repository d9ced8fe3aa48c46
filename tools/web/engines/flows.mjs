// The page's flows every browser engine must pass, written against a small driver so
// that each engine needs only its own:
//
//   driver.open(query)   load the game's page at the site's address plus query ('' or '?level=1')
//   driver.tap(x, y)     one touch (or click) at page coordinates
//   driver.viewport()    { width, height } of the page
//   driver.state()       window.hammerstone.state(): the state line as an object, or null
//   driver.eval(source)  the value of a JavaScript expression in the page
//
// Each flow throws with what it saw when the page does not do what it should.

import { LEVEL_SELECT_1, PLAYING, TITLE, WORLD_SELECT } from '../test/common.mjs';
import { tapButton, waitState } from '../test/flows.mjs';

export { TITLE, waitState };

/** From the title through world 1 into level 1 (or the level named), by taps; window.hsTaps counts them. */
export async function walkToLevel(driver, level = 'level1') {
  await waitState(driver, (s) => s.gameState === TITLE, 'the title', 60000);
  // What the taps arrive as, for the engine's test to tell touch from mouse.
  await driver.eval(`(window.hsTaps = { touchend: 0, mouseup: 0 },
    ['touchend', 'mouseup'].forEach((t) => addEventListener(t, () => window.hsTaps[t]++, true)), 0)`);
  const n = Number(level.slice(5));
  const steps = [
    ['play', (s) => s.gameState === WORLD_SELECT, 'world select after a tap on play'],
    ['world1', (s) => s.gameState === LEVEL_SELECT_1, "world 1's level select after a tap on it"],
    [level, (s) => s.gameState === PLAYING && s.currentLevel === n && s.levelRunning === 1,
     `level ${n} running after a tap on it`],
  ];
  let s;
  for (const [button, ok, what] of steps) {
    await tapButton(driver, button);
    s = await waitState(driver, ok, what, 30000).catch(async (e) => {
      const seen = await driver.eval('JSON.stringify([window.hsTaps, innerWidth, innerHeight])').catch(() => '?');
      throw new Error(`${e.message}; the page saw taps, width, height ${seen}`);
    });
  }
  return s;
}

/** Level 1's recorded run played through the page: resolves to the state line it ends in. */
export async function endLevel1Replay(driver, endTick) {
  await driver.open('?level=1&replay=level01.replay');
  // The run stops at the replay's last tick and the state stands still from then on.
  await waitState(driver, (s) => s.tick >= endTick, `level 1's replay reaching tick ${endTick}`, 120000);
  await new Promise((r) => setTimeout(r, 500));
  return driver.state();
}

/** After level 1 was won, a reload still has level 2 unlocked, and a tap on it starts it. */
export async function reloadKeepsSave(driver) {
  await driver.open('');
  const s = await waitState(driver, (s) => s.gameState === TITLE, 'the title after a reload', 60000);
  if (s.maxlevel !== 2) throw new Error(`after a reload the highest level unlocked is ${s.maxlevel}, not 2`);
  return walkToLevel(driver, 'level2');
}

/** Which context the game draws with: 'webgl' or '2d' (a canvas gives only the kind it has). */
export function drawingContext(driver) {
  return driver.eval("document.getElementById('canvas').getContext('2d') ? '2d' : 'webgl'");
}
