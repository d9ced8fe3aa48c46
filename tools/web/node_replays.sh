#!/usr/bin/env bash
# Plays every replay of levels/replays/ in the headless game compiled to WebAssembly,
# under Node with the real file system: each must end in the state its .hash file
# records, and each levelNN.replay must complete its level (tools/replay_hashes.py).
# Then a broken level file must give its message while the game plays on: C++
# exceptions must stay exceptions in this build.
#   tools/web/node_replays.sh WEB_BUILD_DIR ASSETS_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
GAME="${1:?usage: tools/web/node_replays.sh WEB_BUILD_DIR ASSETS_DIR}/node/hammerstone_node.js"
ASSETS="${2:?usage: tools/web/node_replays.sh WEB_BUILD_DIR ASSETS_DIR}"
[ -f "$GAME" ] || { echo "no $GAME: run ./dev.sh web first" >&2; exit 2; }
GAME="$(realpath "$GAME")"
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
