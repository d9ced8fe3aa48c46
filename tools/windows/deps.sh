#!/usr/bin/env bash
# Builds SDL2, SDL2_image and SDL2_mixer for 64-bit Windows (mingw-w64) from
# Debian's source packages, as static libraries in BUILD_DIR/prefix. Each is
# built once: a stamp in the prefix says it is done.
#   tools/windows/deps.sh BUILD_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
WIN_BUILD="$(realpath -m "${1:?usage: tools/windows/deps.sh BUILD_DIR}")"
JOBS=${JOBS:-4}
SRC="$WIN_BUILD/deps/src"
PREFIX="$WIN_BUILD/prefix"
TOOLCHAIN="$ROOT/tools/windows/toolchain.cmake"
mkdir -p "$SRC" "$PREFIX"

# The unpacked source folder of a Debian source package, fetched when missing.
source_of() {
  local pkg=$1 dir
  dir=$(find "$SRC" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -1)
  if [ -z "$dir" ]; then
    (cd "$SRC" && apt-get source -qq "$pkg" >/dev/null 2>"$SRC/$pkg.log") ||
      { cat "$SRC/$pkg.log" >&2; echo "apt-get source $pkg failed (is there a deb-src entry?)" >&2; exit 1; }
    dir=$(find "$SRC" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -1)
  fi
  echo "$dir"
}

# build NAME PACKAGE CMAKE_OPTIONS...
build() {
  local name=$1 pkg=$2
  shift 2
  local dir stamp
  dir=$(source_of "$pkg")
  stamp="$PREFIX/.built-$(basename "$dir")"
  [ -f "$stamp" ] && { echo "$name: built before ($(basename "$dir"))"; return 0; }
  echo "$name: building $(basename "$dir") for Windows"
  local bdir="$WIN_BUILD/deps/build-$name"
  rm -rf "$bdir"
  cmake -S "$dir" -B "$bdir" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DHS_WIN_PREFIX="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$bdir.log" 2>&1 || { tail -40 "$bdir.log" >&2; exit 1; }
  { cmake --build "$bdir" -j"$JOBS" && cmake --install "$bdir"; } >>"$bdir.log" 2>&1 ||
    { tail -40 "$bdir.log" >&2; exit 1; }
  touch "$stamp"
}

build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
# PNG through the bundled stb loader: no libpng or zlib to build.
build sdl2-image libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_PNG=ON
# MP3 music through the bundled dr_mp3, WAV effects: nothing else to build.
build sdl2-mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON
