// The flows' driver for WebKitGTK: Debian's WebKitWebDriver starting its MiniBrowser,
// driven by npm's selenium-webdriver. The MiniBrowser needs a display (run under
// tools/with_xvfb.sh). Its driver has no touch input: a tap is a mouse press and
// release at the point.
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import selenium from 'selenium-webdriver';
import http from 'selenium-webdriver/http/index.js';

const { Capabilities, Origin, WebDriver } = selenium;

function freePort() {
  return new Promise((done, fail) => {
    const s = createServer();
    s.on('error', fail);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => done(port));
    });
  });
}

async function startDriver(env) {
  const binary = process.env.HS_WEBKIT_DRIVER || 'WebKitWebDriver';
  const port = await freePort();
  const proc = spawn(binary, [`--port=${port}`, '--host=local'], { env: { ...process.env, ...env }, stdio: ['ignore', 'ignore', 'pipe'] });
  let said = '';
  proc.stderr.on('data', (d) => { said += d; });
  const failed = new Promise((_, fail) => {
    proc.on('error', (e) => fail(new Error(`${binary} did not start (Debian: apt-get install webkit2gtk-driver): ${e.message}`)));
  });
  const url = `http://127.0.0.1:${port}`;
  const ready = (async () => {
    for (let i = 0; i < 100; i++) {
      if (proc.exitCode !== null) throw new Error(`${binary} stopped at once: ${said.trim()}`);
      try {
        if ((await fetch(`${url}/status`)).ok) return;
      } catch {}
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error(`${binary} did not answer on ${url} in 10 s`);
  })();
  await Promise.race([ready, failed]);
  const ended = new Promise((done) => proc.on('exit', done));
  return {
    url,
    async stop() {
      if (proc.exitCode === null) proc.kill('SIGTERM');
      await ended;
    },
  };
}

/**
 * Resolves to a driver on a new MiniBrowser window of the page's size. browserArgs
 * are MiniBrowser's own options (its WebKit settings: --enable-webgl=false).
 */
export async function openWebKit(siteUrl, view, { env = {}, browserArgs = [] } = {}) {
  const server = await startDriver(env);
  let driver;
  try {
    const caps = new Capabilities();
    caps.set('webkitgtk:browserOptions', { args: ['--automation', ...browserArgs] });
    driver = await WebDriver.createSession(new http.Executor(new http.HttpClient(server.url)), caps);
    // The window is sized so that its page has the phone's size, whatever the chrome takes.
    await driver.manage().window().setRect({ width: view.width, height: view.height });
    const inner = await driver.executeScript('return [innerWidth, innerHeight]');
    await driver.manage().window().setRect({
      width: 2 * view.width - inner[0], height: 2 * view.height - inner[1],
    });
    // The window may take its size a moment after the driver answered.
    for (let i = 0; ; i++) {
      const [w, h] = await driver.executeScript('return [innerWidth, innerHeight]');
      if (w === view.width && h === view.height) break;
      if (i === 50) throw new Error(`the MiniBrowser's page is ${w} x ${h}, not ${view.width} x ${view.height}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  } catch (e) {
    if (driver) await driver.quit().catch(() => {});
    await server.stop();
    throw e;
  }
  const caps = await driver.getCapabilities();
  return {
    name: `WebKitGTK ${caps.get('browserVersion')} (${caps.get('browserName')})`,
    async open(query) {
      await driver.get(siteUrl + query);
    },
    async tap(x, y) {
      await driver.actions({ async: true })
        .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })
        .press().pause(60).release().perform();
    },
    async viewport() {
      const [width, height] = await driver.executeScript('return [innerWidth, innerHeight]');
      return { width, height };
    },
    state: () => driver.executeScript('return window.hammerstone ? window.hammerstone.state() : null'),
    eval: (source) => driver.executeScript(`return (${source})`),
    // What the page shows in words: the loading cover's status, or the whole text.
    text: () => driver.executeScript('return document.body.innerText'),
    async screenshot(path) {
      writeFileSync(path, Buffer.from(await driver.takeScreenshot(), 'base64'));
    },
    async close() {
      await driver.quit().catch(() => {});
      await server.stop();
    },
  };
}
