// The page's flows that every browser engine must pass, written against a small
// driver so that Chromium, Firefox and WebKit each need only their own driver:
//
//   driver.open(query)          load the game's page at the site's address plus query ('' or '?level=1')
//   driver.tap(x, y)            one touch (or click) at page coordinates
//   driver.viewport()           { width, height } of the page
//   driver.state()              window.hammerstone.state(): the state line as an object, or null
//
// Each flow throws with what it saw when the page does not do what it should.
import { BUTTONS, LEVEL_SELECT_1, PLAYING, TITLE, WORLD_SELECT, onScreen } from './common.mjs';

export async function waitState(driver, ok, what, timeout = 20000) {
  const end = Date.now() + timeout;
  let s = null;
  for (;;) {
    try {
      s = await driver.state();
    } catch {
      s = null;  // a page between loads
    }
    if (s && ok(s)) return s;
    if (Date.now() > end) throw new Error(`${what} did not happen in ${timeout} ms; the state is ${JSON.stringify(s)}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

export async function tapButton(driver, name) {
  const p = onScreen(...BUTTONS[name], await driver.viewport());
  await driver.tap(p.x, p.y);
}

/** The title, world 1 and level 1, by taps; resolves to level 1's first state. */
export async function walkToLevel1(driver) {
  await driver.open('');
  await waitState(driver, (s) => s.gameState === TITLE, 'the title');
  await tapButton(driver, 'play');
  await waitState(driver, (s) => s.gameState === WORLD_SELECT, 'world select after play');
  await tapButton(driver, 'world1');
  await waitState(driver, (s) => s.gameState === LEVEL_SELECT_1, "world 1's level select");
  await tapButton(driver, 'level1');
  return waitState(driver, (s) => s.gameState === PLAYING && s.currentLevel === 1 && s.levelRunning === 1,
                   'level 1 running', 60000);
}

/** Level 1's recorded run played through the page: resolves to the state line it ends in. */
export async function endLevel1Replay(driver) {
  await driver.open('?level=1&replay=level01.replay');
  let last = await waitState(driver, (s) => s.maxlevel >= 2, "level 1's replay completing it", 90000);
  // The run stops at the replay's last tick: the state stands still from then on.
  for (;;) {
    await new Promise((r) => setTimeout(r, 400));
    const now = await driver.state();
    if (now.tick === last.tick) return now;
    last = now;
  }
}

/** After a level was won, a reload still has level 2 unlocked. */
export async function reloadKeepsSave(driver) {
  await driver.open('');
  const s = await waitState(driver, (s) => s.gameState === TITLE, 'the title after a reload');
  if (s.maxlevel !== 2) throw new Error(`after a reload level ${s.maxlevel} is the highest unlocked, not 2`);
  return s;
}
