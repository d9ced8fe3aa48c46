// Lighthouse (tools/web/lighthouse/, pinned) on the built site in Debian's chromium,
// in its default mobile mode (a mid-range phone, simulated 4x CPU and slow 4G):
//   (cd tools/web/lighthouse && npm ci) && node tools/web/lighthouse.mjs [SITE_DIR] [OUT_DIR]
// Writes OUT_DIR/lighthouse.json (default build-web/lighthouse) and prints the scores.
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { findChromium } from './test/common.mjs';
import { serve } from './serve.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const SITE = resolve(process.argv[2] || 'build-web/site');
const OUT = resolve(process.argv[3] || 'build-web/lighthouse');
mkdirSync(OUT, { recursive: true });
const report = join(OUT, 'lighthouse.json');
const flags = ['--headless=new', '--disable-background-networking', '--disable-component-update', '--disable-sync',
               '--no-first-run', '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');  // Chromium will not start as root without it

const server = await serve(SITE);
try {
  // Not a sync call: this process serves the pages meanwhile.
  const lh = spawn(process.execPath, [join(HERE, 'lighthouse', 'node_modules', 'lighthouse', 'cli', 'index.js'),
    server.url, '--only-categories=performance,accessibility,best-practices', '--output=json',
    `--output-path=${report}`, `--chrome-flags=${flags.join(' ')}`, ...(process.env.HS_LH_VERBOSE ? [] : ['--quiet'])],
    { env: { ...process.env, CHROME_PATH: findChromium() }, stdio: 'inherit' });
  const code = await new Promise((done) => lh.on('exit', done));
  if (code !== 0) throw new Error(`lighthouse exited with ${code}`);
} finally {
  await server.close();
}
const r = JSON.parse(readFileSync(report, 'utf8'));
const score = (c) => Math.round(100 * r.categories[c].score);
const ms = (a) => Math.round(r.audits[a].numericValue);
console.log(JSON.stringify({
  lighthouse: r.lighthouseVersion, formFactor: r.configSettings.formFactor,
  performance: score('performance'), accessibility: score('accessibility'), bestPractices: score('best-practices'),
  firstContentfulPaintMs: ms('first-contentful-paint'), largestContentfulPaintMs: ms('largest-contentful-paint'),
  totalBlockingTimeMs: ms('total-blocking-time'), speedIndexMs: ms('speed-index'),
  cumulativeLayoutShift: r.audits['cumulative-layout-shift'].numericValue,
  failed: Object.values(r.audits).filter((a) => a.score !== null && a.score < 0.9 && a.scoreDisplayMode !== 'informative' &&
    a.scoreDisplayMode !== 'manual' && a.scoreDisplayMode !== 'notApplicable').map((a) => a.id),
}, null, 2));
