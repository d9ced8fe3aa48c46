# SDL2, SDL2_image and SDL2_mixer from Debian's source packages, as static libraries
# in a prefix, for a build that cannot use the host's: sourced by tools/web/deps.sh
# and tools/windows/deps.sh. Each library is built once: a stamp in the prefix says
# it is done. Expects
#   DEPS_BUILD  the build folder (sources in deps/src, libraries in prefix/)
#   CONFIGURE   the command that configures a CMake project for the target, up to -S
#   JOBS, and TARGET_NAME for the messages (may be empty)
SRC="$DEPS_BUILD/deps/src"
PREFIX="$DEPS_BUILD/prefix"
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
  echo "$name: building $(basename "$dir")${TARGET_NAME:+ for $TARGET_NAME}"
  local bdir="$DEPS_BUILD/deps/build-$name"
  rm -rf "$bdir"
  "${CONFIGURE[@]}" -S "$dir" -B "$bdir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >"$bdir.log" 2>&1 ||
    { tail -40 "$bdir.log" >&2; exit 1; }
  { cmake --build "$bdir" -j"$JOBS" && cmake --install "$bdir"; } >>"$bdir.log" 2>&1 ||
    { tail -40 "$bdir.log" >&2; exit 1; }
  touch "$stamp"
}

# build_sdl [SDL2_IMAGE_OPTIONS...]: the three, with the target's own options for the image library.
build_sdl() {
  build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
  # PNG through the bundled stb loader: no libpng or zlib to build.
  build sdl2-image libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON "$@" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_PNG=ON
  # MP3 music through the bundled dr_mp3, WAV effects: nothing else to build.
  build sdl2-mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON
  # nlohmann_json is headers only: a copy in the prefix keeps /usr/include off the path.
  if [ ! -f "$PREFIX/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" ]; then
    mkdir -p "$PREFIX/include" "$PREFIX/share/cmake"
    cp -r /usr/include/nlohmann "$PREFIX/include/"
    cp -r /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"
  fi
}
