#!/usr/bin/env bash
# The browser build: the game compiled to WebAssembly in BUILD_DIR/site/, with its
# page and its assets in packages, ready for any static web server; and the
# headless game for Node in BUILD_DIR/node/.
#   tools/web/build.sh BUILD_DIR DESKTOP_BUILD_DIR
# The desktop build provides the rendered assets, and its game says which pictures
# each screen shows.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
WEB_BUILD="$(realpath -m "${1:?usage: tools/web/build.sh BUILD_DIR DESKTOP_BUILD_DIR}")"
DESKTOP="$(realpath -m "${2:?usage: tools/web/build.sh BUILD_DIR DESKTOP_BUILD_DIR}")"
JOBS=${JOBS:-6}
export JOBS
source "$ROOT/tools/web/env.sh"

"$ROOT/tools/web/deps.sh" "$WEB_BUILD"

PREFIX="$WEB_BUILD/prefix"

echo "game: compiling for WebAssembly"
# Built for size: what the title waits for on a slow link is mostly the wasm (-Os:
# 478 KB brotli instead of 504 KB for -O3, no slower to play on a weak phone).
emcmake cmake -S "$ROOT" -B "$WEB_BUILD" -DCMAKE_BUILD_TYPE=MinSizeRel -DHS_WEB_PREFIX="$PREFIX" \
  -DHS_ASSETS_FROM="$DESKTOP/assets" -DHS_BUILD_TESTS=OFF -DHS_BUILD_BENCH=OFF >"$WEB_BUILD/configure.log" 2>&1 ||
  { tail -30 "$WEB_BUILD/configure.log" >&2; exit 1; }
cmake --build "$WEB_BUILD" -j"$JOBS"

SITE="$WEB_BUILD/site"
echo "assets: packing for the page"
python3 "$ROOT/tools/web/package.py" "$DESKTOP/assets" "$SITE" "$DESKTOP/hammerstone" "$ROOT/levels/replays" \
  "$WEB_BUILD/packing"
rm -rf "$SITE/replays" && mkdir -p "$SITE/replays" && cp "$ROOT"/levels/replays/*.replay "$SITE/replays/"
rm -f "$SITE"/core.js* "$SITE"/music.js* "$SITE"/pictures.js*  # the file packager's, from older builds
# The page shows the game's first frame until the game draws it.
poster="$WEB_BUILD/packing/poster"
rm -rf "$poster" && mkdir -p "$poster"
"$DESKTOP/hammerstone" --headless --frames 1 --assets "$DESKTOP/assets" --save-dir "$poster/save" \
  --screenshot "$poster/frame.png" >"$poster/log" 2>&1 || { cat "$poster/log" >&2; exit 1; }
pngquant --quality 70-95 --speed 1 --strip --force --output "$poster/title.png" "$poster/frame.png"
python3 "$ROOT/tools/web/site.py" "$ROOT" "$SITE" "$poster/title.png"
# Beside each file a gzip and a brotli copy, for servers that send those as they are.
for f in "$SITE"/*.html "$SITE"/*.js "$SITE"/*.wasm "$SITE"/*.data "$SITE"/*.webmanifest; do
  gzip -9 -n -k -f "$f"
done
node "$ROOT/tools/web/brotli.mjs" "$SITE"/*.html "$SITE"/*.js "$SITE"/*.wasm "$SITE"/*.data "$SITE"/*.webmanifest
echo "site: $SITE ($(du -sh --exclude='*.gz' --exclude='*.br' "$SITE" | cut -f1), serve it with any static web server)"
