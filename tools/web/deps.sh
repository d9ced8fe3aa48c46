#!/usr/bin/env bash
# Builds SDL2, SDL2_image and SDL2_mixer for WebAssembly from Debian's source
# packages, as static libraries in BUILD_DIR/prefix (Box2D and the math functions
# are built with the game, from third_party/), with nlohmann_json's headers.
#   tools/web/deps.sh BUILD_DIR
set -euo pipefail
WEB_BUILD="$(realpath -m "${1:?usage: tools/web/deps.sh BUILD_DIR}")"
source "$(dirname "$0")/env.sh"
JOBS=${JOBS:-6}
DEPS_BUILD="$WEB_BUILD"
CONFIGURE=(emcmake cmake -DCMAKE_FIND_ROOT_PATH="$WEB_BUILD/prefix")
TARGET_NAME=
source "$(dirname "$0")/../sdl_deps.sh"
build_sdl
