#!/usr/bin/env bash
# Builds SDL2, SDL2_image and SDL2_mixer for 64-bit Windows (mingw-w64) from
# Debian's source packages, as static libraries in BUILD_DIR/prefix, with
# nlohmann_json's headers.
#   tools/windows/deps.sh BUILD_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
WIN_BUILD="$(realpath -m "${1:?usage: tools/windows/deps.sh BUILD_DIR}")"
JOBS=${JOBS:-4}
DEPS_BUILD="$WIN_BUILD"
CONFIGURE=(cmake -DCMAKE_TOOLCHAIN_FILE="$ROOT/tools/windows/toolchain.cmake" -DHS_WIN_PREFIX="$WIN_BUILD/prefix")
TARGET_NAME=Windows
source "$ROOT/tools/sdl_deps.sh"
build_sdl -DSDL2IMAGE_BACKEND_WIC=OFF
