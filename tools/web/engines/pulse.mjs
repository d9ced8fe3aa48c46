// A PulseAudio server of the test's own with one null sink: Firefox starts a page's
// sound only when it finds a sound device, and CI has none. Everything it keeps is in
// a fresh folder, so it meets no other server and leaves nothing behind.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/** Resolves to { env, stop() }: env points a browser at the server, stop() ends it. */
export async function startNullSink() {
  const dir = mkdtempSync(join(tmpdir(), 'hs-pulse-'));
  const socket = join(dir, 'native');
  const server = spawn('pulseaudio', [
    '--daemonize=no', '-n', '--exit-idle-time=-1', '--use-pid-file=no', '--disable-shm=yes', '-F', '/dev/null',
    `--load=module-native-protocol-unix auth-anonymous=1 socket=${socket}`,
    '--load=module-null-sink sink_name=hs_null', '--log-target=stderr', '--log-level=error',
  ], { env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, XDG_CONFIG_HOME: dir }, stdio: ['ignore', 'ignore', 'pipe'] });
  let said = '';
  server.stderr.on('data', (d) => { said += d; });
  const ended = new Promise((done) => server.on('exit', done));
  for (let i = 0; i < 100 && !existsSync(socket); i++) {
    if (server.exitCode !== null) break;
    await new Promise((r) => setTimeout(r, 50));
  }
  if (!existsSync(socket)) {
    server.kill();
    rmSync(dir, { recursive: true, force: true });
    throw new Error(`pulseaudio did not start (Debian: apt-get install pulseaudio): ${said.trim()}`);
  }
  return {
    env: { PULSE_SERVER: `unix:${socket}`, PULSE_SINK: 'hs_null' },
    async stop() {
      if (server.exitCode === null) server.kill('SIGTERM');
      await ended;
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
