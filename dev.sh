#!/usr/bin/env bash
# Sets up, builds, plays and tests Hammerstone on Debian.
#   ./dev.sh play [game options]   install what is missing, build, start the game
#   ./dev.sh test                  install what is missing, build, run every test
#   ./dev.sh build                 install what is missing and build
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make pkg-config python3
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev nlohmann-json3-dev
  googletest libgtest-dev libbenchmark-dev
  librsvg2-bin fonts-dejavu-core lame ffmpeg sox xvfb xauth python3-xlib)
JOBS=$(nproc 2>/dev/null || echo 2)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The builds are the presets of CMakePresets.json: release in build/, the
# sanitizer build (which reuses the release build's rendered assets) in build-asan/.
build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j"$JOBS"
}
build_release() { build_preset release; }
build_asan() { build_preset asan; }

case "${1:-play}" in
  play)
    shift || true
    install_missing
    build_release
    exec ./build/hammerstone "$@"
    ;;
  build)
    install_missing
    build_release
    ;;
  test)
    install_missing
    build_release
    echo "== release tests"
    ctest --preset release -j"$JOBS"
    echo "== the game in a real window (Xvfb): mouse taps through the menus into level 1 and out, then the close button"
    xvfb-run -a -s "-screen 0 1024x768x24" env SDL_AUDIODRIVER=dummy bash -c '
      ./build/hammerstone --save-dir "$(mktemp -d)" --print-state >build/window-state.txt 2>/dev/null & pid=$!
      # play, world 1, level 1, pause, resume, pause, menu, back, credits, back, play; then close
      /usr/bin/python3 tools/drive_window.py Hammerstone click:380,280 click:120,180 click:80,100 wait:1 \
        click:450,30 click:320,180 click:450,30 click:180,180 click:180,280 click:240,280 click:180,280 \
        click:380,280 wait:0.5 close || { kill $pid; exit 1; }
      wait $pid'
    grep -q '"gameState":-2,"currentLevel":1,"levelRunning":1' build/window-state.txt ||
      { echo "the window did not follow the taps: $(cat build/window-state.txt)"; exit 1; }
    echo "the window followed every tap and closed cleanly"
    echo "== the game in a 1200 x 400 window (Xvfb): real mouse clicks on play, world 1 and level 1"
    xvfb-run -a -s "-screen 0 1280x720x24" env SDL_AUDIODRIVER=dummy bash -c '
      ./build/hammerstone --save-dir "$(mktemp -d)" --print-state >build/wide-window-state.txt 2>/dev/null & pid=$!
      /usr/bin/python3 tools/drive_window.py Hammerstone size:1200,400 click:380,280 click:120,180 click:80,100 \
        wait:0.5 close || { kill $pid; exit 1; }
      wait $pid'
    grep -q '"gameState":0,"currentLevel":1,"levelRunning":1' build/wide-window-state.txt ||
      { echo "the wide window did not follow the clicks: $(cat build/wide-window-state.txt)"; exit 1; }
    echo "the wide window reached level 1"
    echo "== sanitizer build (address, undefined)"
    build_asan
    ctest --preset asan -j"$JOBS"
    ;;
  *)
    echo "usage: ./dev.sh [play [game options] | build | test]" >&2
    exit 2
    ;;
esac
