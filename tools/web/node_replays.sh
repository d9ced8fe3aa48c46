#!/usr/bin/env bash
# Plays every replay of levels/replays/ in the headless game compiled to WebAssembly,
# under Node with the real file system: each must end in the state its .hash file
# records, and each levelNN.replay must complete its level (tools/replay_hashes.py).
#   tools/web/node_replays.sh WEB_BUILD_DIR ASSETS_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
GAME="${1:?usage: tools/web/node_replays.sh WEB_BUILD_DIR ASSETS_DIR}/node/hammerstone_node.js"
ASSETS="${2:?usage: tools/web/node_replays.sh WEB_BUILD_DIR ASSETS_DIR}"
[ -f "$GAME" ] || { echo "no $GAME: run ./dev.sh web first" >&2; exit 2; }
# This emscripten's loader trips over the fetch of Node 20.
exec python3 "$ROOT/tools/replay_hashes.py" -j "${JOBS:-6}" --assets "$ASSETS" \
  --game "node --no-experimental-fetch $(realpath "$GAME")"
