// What every browser script of the web build shares: where the game's buttons are,
// its screen numbers, and how this machine's Chromium is found and started.
import { execFileSync } from 'node:child_process';

// The logical screen is 480 x 320, letterboxed in the window like on the desktop.
export const PHONE = { width: 844, height: 390 };
export function onScreen(x, y, view = PHONE) {
  const scale = Math.min(view.width / 480, view.height / 320);
  return { x: (view.width - 480 * scale) / 2 + x * scale, y: (view.height - 320 * scale) / 2 + y * scale };
}
export const BUTTONS = {
  play: [380, 280], moreGames: [90, 280], world1: [120, 180], world2: [240, 180], world3: [360, 180],
  level1: [80, 100], level2: [150, 100], pause: [460, 20],
};
export const TITLE = -1, WORLD_SELECT = -2, LEVEL_SELECT_1 = -3, PLAYING = 0, PAUSED = 1;

export function findChromium() {
  if (process.env.HS_CHROMIUM) return process.env.HS_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium), or set HS_CHROMIUM');
}

// This machine's network is closed: Chromium's own background connections stay off.
export const CHROMIUM_ARGS = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                              '--no-first-run', '--disable-quic', '--use-angle=swiftshader',
                              '--enable-unsafe-swiftshader'];

// The links of the load measurements: a slow mobile one and a good one (bits a second, ms).
export const LINKS = {
  slow: { name: '1.6 Mbit/s, 150 ms', down: 1.6e6, up: 750e3, latency: 150 },
  good: { name: '10 Mbit/s, 40 ms', down: 10e6, up: 5e6, latency: 40 },
};
export async function throttle(cdp, link) {
  await cdp.send('Network.enable');
  return cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: link.latency, downloadThroughput: link.down / 8, uploadThroughput: link.up / 8,
  });
}
