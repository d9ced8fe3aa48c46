#!/usr/bin/env bash
# The Windows build: hammerstone.exe cross-compiled with mingw-w64 in BUILD_DIR,
# beside the desktop build's rendered assets, then the portable zip and the
# installer in BUILD_DIR/dist/.
#   tools/windows/build.sh BUILD_DIR DESKTOP_BUILD_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
WIN_BUILD="$(realpath -m "${1:?usage: tools/windows/build.sh BUILD_DIR DESKTOP_BUILD_DIR}")"
DESKTOP="$(realpath -m "${2:?usage: tools/windows/build.sh BUILD_DIR DESKTOP_BUILD_DIR}")"
JOBS=${JOBS:-4}
export JOBS

"$ROOT/tools/windows/deps.sh" "$WIN_BUILD"

PREFIX="$WIN_BUILD/prefix"

echo "game: compiling for Windows (x86_64-w64-mingw32)"
cmake -S "$ROOT" -B "$WIN_BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/tools/windows/toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DHS_WIN_PREFIX="$PREFIX" -DHS_ASSETS_FROM="$DESKTOP/assets" \
  -DHS_BUILD_TESTS=OFF -DHS_BUILD_BENCH=OFF >"$WIN_BUILD/configure.log" 2>&1 ||
  { tail -30 "$WIN_BUILD/configure.log" >&2; exit 1; }
cmake --build "$WIN_BUILD" -j"$JOBS"
# The data beside the program, as in the desktop build: build-windows/hammerstone.exe
# runs under Wine as it stands (Wine follows the link).
ln -sfn "$DESKTOP/assets" "$WIN_BUILD/assets"
"$ROOT/tools/windows/package.sh" "$WIN_BUILD" "$DESKTOP"
