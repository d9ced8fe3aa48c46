#!/usr/bin/env bash
# Plays every replay of levels/replays/ in the headless game compiled to WebAssembly,
# under Node with the real file system: each must end in the state its .hash file
# records, and each levelNN.replay must complete its level (tools/replay_hashes.py).
# Then a broken level file must give its message while the game plays on (C++
# exceptions must stay exceptions in this build), a FIFO must be refused, and
# without --save-dir the progress must stay in memory.
#   tools/web/node_replays.sh WEB_BUILD_DIR ASSETS_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
GAME="${1:?usage: tools/web/node_replays.sh WEB_BUILD_DIR ASSETS_DIR}/node/hammerstone_node.js"
ASSETS="${2:?usage: tools/web/node_replays.sh WEB_BUILD_DIR ASSETS_DIR}"
[ -f "$GAME" ] || { echo "no $GAME: run ./dev.sh web first" >&2; exit 2; }
GAME="$(realpath "$GAME")"
ASSETS="$(realpath "$ASSETS")"
# This emscripten's loader trips over the fetch of Node 20.
NODE="node --no-experimental-fetch"
python3 "$ROOT/tools/replay_hashes.py" -j "${JOBS:-6}" --assets "$ASSETS" --game "$NODE $GAME"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$ASSETS" "$work/assets"
echo '{ "layers": ' >"$work/assets/levels/level03.tmj"
state=$($NODE "$GAME" --headless --assets "$work/assets" --save-dir "$work/save" --level 1 --frames 30 \
  --print-state 2>"$work/err") || { cat "$work/err"; echo "a broken level file stopped the game"; exit 1; }
grep -q "level03.tmj: not valid JSON" "$work/err" || { cat "$work/err"; echo "no message for a broken level file"; exit 1; }
grep -q '"currentLevel":1,"levelRunning":1' <<<"$state" || { echo "level 1 did not run: $state"; exit 1; }
echo "a broken level file: its message, and level 1 plays on"

# A FIFO where a file is read is refused, as on the desktop, not waited on for ever.
mkfifo "$work/fifo"
if timeout 20 $NODE "$GAME" --headless --assets "$ASSETS" --save-dir "$work/save" --replay "$work/fifo" 2>"$work/err"; then
  echo "a FIFO as the replay was played"; exit 1
fi
grep -q "fifo: cannot be read (not a regular file)" "$work/err" || { cat "$work/err"; echo "no message for a FIFO as the replay"; exit 1; }
echo "a FIFO as the replay: refused with its message"

# Without --save-dir the progress stays in memory, said once, and nothing is written.
(cd "$work" && HOME="$work/home" $NODE "$GAME" --headless --assets "$ASSETS" --level 1 --frames 3 >/dev/null 2>"$work/err")
[ "$(grep -c 'progress will not be kept' "$work/err")" = 1 ] || { cat "$work/err"; echo "not said once that progress is not kept"; exit 1; }
[ ! -e /libsdl ] || { echo "progress was written under /libsdl"; exit 1; }
echo "without --save-dir: progress in memory, said once"
