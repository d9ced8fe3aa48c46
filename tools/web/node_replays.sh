#!/usr/bin/env bash
# Plays every level replay (levels/replays/levelNN.replay) in the headless game
# compiled to WebAssembly, under Node, and checks that each completes its level.
# With a desktop game given, also says which replays end in exactly its state.
#   tools/web/node_replays.sh WEB_BUILD_DIR ASSETS_DIR [DESKTOP_GAME]
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
GAME="${1:?usage: tools/web/node_replays.sh WEB_BUILD_DIR ASSETS_DIR [DESKTOP_GAME]}/node/hammerstone_node.js"
ASSETS="${2:?usage: tools/web/node_replays.sh WEB_BUILD_DIR ASSETS_DIR [DESKTOP_GAME]}"
DESKTOP="${3:-}"
[ -f "$GAME" ] || { echo "no $GAME: run ./dev.sh web first" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# This emscripten's loader trips over the fetch of Node 20.
NODE=(node --no-experimental-fetch)
passed=0 failed=0 same=0 compared=0
for replay in "$ROOT"/levels/replays/level[0-9][0-9].replay; do
  name=$(basename "$replay" .replay)
  level=$((10#${name#level}))
  rm -rf "$work/save"
  state=$("${NODE[@]}" "$GAME" --headless --print-state --level "$level" --replay "$replay" --assets "$ASSETS" \
    --save-dir "$work/save" --dump "$work/node.json" 2>"$work/err")
  status=$?
  max=$(sed -n 's/.*"maxlevel":\([0-9]*\).*/\1/p' <<<"$state")
  verdict="completes level $level"
  if [ $status -ne 0 ] || [ -z "$max" ] || [ "$max" -le "$level" ]; then
    verdict="FAILS: exit $status, $state $(head -c 300 "$work/err")"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
  if [ -n "$DESKTOP" ]; then
    rm -rf "$work/save"
    desk=$("$DESKTOP" --headless --print-state --level "$level" --replay "$replay" --assets "$ASSETS" \
      --save-dir "$work/save" --dump "$work/desk.json" 2>/dev/null)
    compared=$((compared + 1))
    if [ "$desk" = "$state" ] && cmp -s "$work/desk.json" "$work/node.json"; then
      same=$((same + 1))
      verdict="$verdict, same state as the desktop"
    else
      verdict="$verdict, not the desktop's state"
    fi
  fi
  echo "$name: $verdict"
done
[ $compared -gt 0 ] && echo "$same of $compared replays end in the desktop build's exact state (--print-state and --dump)"
echo "webassembly replays: $passed passed, $failed failed"
[ $failed -eq 0 ]
