// A static web server for the built site, on 127.0.0.1 only. As static hosts do, it
// sends a file's brotli or gzip copy (file.br, file.gz beside it) to browsers that
// accept one, and gives each file a validator, so that a browser asks again
// cheaply (304) instead of downloading again.
//   node tools/web/serve.mjs [DIR] [PORT]     (default build-web/site, 8000)
import { createReadStream, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.replay': 'text/plain; charset=utf-8',
};

/**
 * Serves `root`; resolves to { url, close(), sent, faults } where sent counts bytes per
 * path, and faults (a Map from a path's pattern to { kind, times }) makes the next
 * `times` requests of a matching path fail: kind '404', or 'cut' (half the body, then
 * the connection closes), or come 'late' (after 3 s).
 */
export function serve(root, port = 0) {
  root = resolve(root);
  const sent = new Map();
  const faults = new Map();
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (file !== root && !file.startsWith(root + sep)) return void res.writeHead(403).end();
    let fault = null;
    for (const [pattern, f] of faults) {
      if (pattern.test(path) && f.times > 0) {
        f.times--;
        fault = f.kind;
        break;
      }
    }
    if (fault === '404' || !existsSync(file) || !statSync(file).isFile()) return void res.writeHead(404).end('not found');
    // The no-cache of a page that must always be asked for (and is, cheaply: ETag).
    const headers = { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    const accepts = req.headers['accept-encoding'] || '';
    for (const [coding, ext] of [['br', '.br'], ['gzip', '.gz']]) {
      if (new RegExp(`\\b${coding}\\b`).test(accepts) && existsSync(file + ext)) {
        file += ext;
        headers['Content-Encoding'] = coding;
        break;
      }
    }
    headers['Vary'] = 'Accept-Encoding';
    const st = statSync(file);
    headers['ETag'] = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}"`;
    headers['Last-Modified'] = st.mtime.toUTCString();
    if (req.headers['if-none-match'] === headers['ETag']) return void res.writeHead(304, headers).end();
    headers['Content-Length'] = st.size;
    sent.set(path, (sent.get(path) || 0) + st.size);
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return void res.end();
    if (fault === 'late') {
      setTimeout(() => createReadStream(file).pipe(res), 3000);
      return;
    }
    if (fault === 'cut') {
      createReadStream(file, { start: 0, end: Math.max(0, Math.floor(st.size / 2) - 1) })
        .on('end', () => res.destroy()).pipe(res, { end: false });
      return;
    }
    createReadStream(file).pipe(res);
  });
  return new Promise((done, fail) => {
    server.on('error', fail);
    server.listen(port, '127.0.0.1', () => {
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        sent,
        faults,
        close: () => new Promise((closed) => {
          server.closeAllConnections();
          server.close(closed);
        }),
      });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] || 'build-web/site';
  const { url } = await serve(root, Number(process.argv[3] || 8000));
  console.log(`serving ${root} at ${url} (Ctrl+C stops)`);
}
