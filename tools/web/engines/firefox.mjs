// The flows' driver for Debian's Firefox ESR: npm's puppeteer-core over WebDriver
// BiDi, headless, with touch events on so that a tap is a touch as on a phone.
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

export function findFirefox() {
  if (process.env.HS_FIREFOX) return process.env.HS_FIREFOX;
  for (const name of ['firefox-esr', 'firefox']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no firefox on PATH (Debian: apt-get install firefox-esr), or set HS_FIREFOX');
}

// This machine's network is closed: Firefox's own connections stay off, and sound
// waits for a gesture as it does for a visitor.
const PREFS = {
  'dom.w3c_touch_events.enabled': 1,
  'media.autoplay.default': 1,
  'media.autoplay.blocking_policy': 0,
  'app.update.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'extensions.getAddons.cache.enabled': false,
};

/** Resolves to a driver on a new page; env reaches the browser (the sound server). */
export async function openFirefox(siteUrl, view, env = {}) {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: findFirefox(),
    headless: true,
    extraPrefsFirefox: PREFS,
    env: { ...process.env, ...env },
  });
  const page = await browser.newPage();
  await page.setViewport({ ...view, hasTouch: true, isMobile: true });
  const lines = [];
  const errors = [];
  page.on('console', (m) => {
    lines.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(e.message));
  return {
    name: await browser.version(),
    lines,
    errors,
    async open(query) {
      lines.length = 0;
      await page.goto(siteUrl + query);
    },
    tap: (x, y) => page.touchscreen.tap(x, y),
    viewport: () => page.evaluate(() => ({ width: innerWidth, height: innerHeight })),
    state: () => page.evaluate(() => (window.hammerstone ? window.hammerstone.state() : null)),
    eval: (source) => page.evaluate(source),
    screenshot: (path) => page.screenshot({ path }),
    close: () => browser.close(),
  };
}
