#!/usr/bin/env bash
# Sets up, builds, plays and tests Hammerstone on Debian.
#   ./dev.sh play [game options]   install what is missing, build, start the game
#   ./dev.sh test                  install what is missing, build, run every test
#   ./dev.sh build                 install what is missing and build
#   ./dev.sh web                   install what is missing, build the browser game in build-web/site/
#   ./dev.sh windows               install what is missing, build the Windows zip and installer in build-windows/dist/
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make pkg-config python3
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev nlohmann-json3-dev
  googletest libgtest-dev libbenchmark-dev
  librsvg2-bin fonts-dejavu-core lame ffmpeg sox xvfb xauth python3-xlib
  dpkg-dev file lintian appstream desktop-file-utils locales
  debhelper devscripts autopkgtest xvfb xauth openbox
  clang libclang-rt-14-dev)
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

# The test that numbers ignore the locale needs one that writes a decimal comma.
comma_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
}

# The builds are the presets of CMakePresets.json: release in build/, the
# sanitizer build (which reuses the release build's rendered assets) in build-asan/.
build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j"$JOBS"
}
build_release() { build_preset release; }
build_asan() { build_preset asan; }

# The browser build needs Debian's emscripten and the source packages of the SDL
# libraries, which come through a deb-src entry like the machine's own deb ones;
# pngquant gives the page's pictures fewer colours where that does not show.
WEB_PACKAGES=(emscripten nodejs dpkg-dev gzip chromium pngquant)
install_web() {
  local desktop=("${PACKAGES[@]}")
  PACKAGES=("${WEB_PACKAGES[@]}")
  # Node's own packages bring npm; Debian's nodejs does not.
  command -v npm >/dev/null || PACKAGES+=(npm)
  install_missing
  PACKAGES=("${desktop[@]}")
  deb_src
}
# The SDL libraries' source packages come through deb-src entries like the
# machine's own deb ones.
deb_src() {
  apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:' && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Adding deb-src entries for the archives this machine uses"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && grep -q '^Types:.*\bdeb\b' "$f" || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" | $sudo tee "/etc/apt/sources.list.d/src-$(basename "$f")" >/dev/null
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee /etc/apt/sources.list.d/src-debian.list >/dev/null
  fi
  $sudo apt-get update -qq
}
# The page in Debian's chromium, driven by npm's playwright-core.
web_browser_test() {
  (cd tools/web && npm ci --no-audit --no-fund --loglevel=error)
  node tools/web/browser_test.mjs build-web/site build-web/browser-test
}
# The page in Firefox ESR (npm's puppeteer-core over WebDriver BiDi) and WebKitGTK
# (WebKitWebDriver's MiniBrowser through npm's selenium-webdriver), on an X server of
# its own; Mesa's drivers give WebKit its WebGL, the test's PulseAudio server the sound.
web_engines_test() {
  local desktop=("${PACKAGES[@]}")
  PACKAGES=(firefox-esr webkit2gtk-driver libgl1-mesa-dri pulseaudio xvfb xauth)
  install_missing
  PACKAGES=("${desktop[@]}")
  [ -d tools/web/node_modules/selenium-webdriver ] || (cd tools/web && npm ci --no-audit --no-fund --loglevel=error)
  tools/with_xvfb.sh 1024x768x24 node tools/web/engines/engines_test.mjs build-web/site build-web/engines-test
}
build_web() {
  install_web
  JOBS=$(( JOBS < 6 ? JOBS : 6 )) tools/web/build.sh build-web build
}

# The Windows build: Debian's mingw-w64 cross compiler, Wine to test it and NSIS
# for the installer; the SDL libraries come from their source packages.
WINDOWS_PACKAGES=(mingw-w64 wine wine64 nsis zip unzip dpkg-dev librsvg2-bin xvfb xauth python3-xlib)
install_windows() {
  local desktop=("${PACKAGES[@]}")
  PACKAGES=("${WINDOWS_PACKAGES[@]}")
  install_missing
  PACKAGES=("${desktop[@]}")
  deb_src
}
build_windows() {
  install_windows
  JOBS=$(( JOBS < 6 ? JOBS : 6 )) tools/windows/build.sh build-windows build
}
windows_stage() {
  echo "== the Windows build (mingw-w64) under Wine: every replay, a window by keys, a save kept, the installer"
  build_windows
  # A program hung under Wine must not hold the run: 37 s here, ten minutes at most.
  JOBS=$(( JOBS < 6 ? JOBS : 6 )) timeout 600 tools/windows/test.sh build-windows
}

# Builds the source package and both binaries as Debian would (packaging/deb.sh,
# its tests skipped: the release build's ran above), lints all three, checks the
# program's hardening, installs both, runs the autopkgtest on them and purges.
package_check() {
  local sudo="" tmp files left=0 out=build-deb
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEB_BUILD_OPTIONS="nocheck parallel=$JOBS" packaging/deb.sh "$out" >build/deb.log 2>&1 ||
    { tail -40 build/deb.log; echo "dpkg-buildpackage failed (the whole log: build/deb.log)"; exit 1; }
  grep -E '^(Source|Version|Binary):' "$out"/hammerstone_*.dsc | paste -sd' '
  for f in "$out"/*.deb; do dpkg-deb -f "$f" Package Version Architecture | paste -sd' '; done
  # Every tag, pedantic and informational ones too; the few kept are overridden
  # one by one in debian/*lintian-overrides, each with its reason.
  lintian --pedantic -I --fail-on error,warning,info,pedantic "$out"/hammerstone_*.dsc \
    "$out"/hammerstone_*_"$(dpkg --print-architecture)".deb "$out"/hammerstone-data_*_all.deb
  echo "lintian --pedantic -I: no tags on the source package and both binaries"
  tmp=$(mktemp -d)
  dpkg-deb -x "$out"/hammerstone_*_"$(dpkg --print-architecture)".deb "$tmp/bin"
  # Every object of ours carries x86's IBT and SHSTK notes (-fcf-protection), but
  # bookworm's crt1.o does not, so the linked program cannot: that check is shown
  # and not enforced. Stack clash shows "unknown" where no frame reaches a page.
  hardening-check --nocfprotection "$tmp/bin/usr/games/hammerstone"
  dpkg-deb -x "$out"/hammerstone-data_*_all.deb "$tmp/data"
  appstreamcli validate --no-net "$tmp"/bin/usr/share/metainfo/*.metainfo.xml
  desktop-file-validate "$tmp"/bin/usr/share/applications/*.desktop
  echo "desktop-file-validate: clean"
  $sudo apt-get install -y -qq --no-install-recommends "./$out"/hammerstone-data_*_all.deb \
    "./$out"/hammerstone_*_"$(dpkg --print-architecture)".deb >/dev/null
  files=$(dpkg -L hammerstone hammerstone-data)
  autopkgtest --no-built-binaries "$out"/hammerstone_*.dsc -- null
  $sudo dpkg --purge hammerstone hammerstone-data >/dev/null
  for f in $files; do
    if [ -e "$f" ] && { [ ! -d "$f" ] || [[ "$f" == */hammerstone* ]]; }; then
      echo "left after purge: $f"
      left=1
    fi
  done
  [ $left -eq 0 ] || exit 1
  echo "purged: no file of either package is left"
  rm -rf "$tmp"
}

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
    comma_locale
    build_release
    # The tests' runs remember no window and read no settings of the person running them.
    XDG_CONFIG_HOME="$(mktemp -d)"
    export XDG_CONFIG_HOME
    echo "== release tests"
    ctest --preset release -j"$JOBS"
    echo "== replay finder: a fixture level and level 8 (the quickest real one), each found replay played by the game"
    found=$(mktemp -d)
    mkdir -p "$found/assets/levels"
    for f in build/assets/*; do [ "${f##*/}" = levels ] || ln -s "$PWD/$f" "$found/assets/"; done
    for spec in 1:tools/findreplay/fixture.tmj 8:levels/level08.tmj; do
      n=${spec%%:*} file=${spec#*:}
      cp "$file" "$found/assets/levels/$(printf level%02d.tmj "$n")"
      ./build/findreplay "$file" --level "$n" --time-limit 300 -o "$found/level$n.replay"
      state=$(./build/hammerstone --headless --print-state --level "$n" --replay "$found/level$n.replay" \
        --assets "$found/assets" --save-dir "$found/save$n" 2>/dev/null)
      grep -q "\"maxlevel\":$((n + 1))" <<<"$state" || { echo "the replay found for $file does not complete it: $state"; exit 1; }
      echo "$file: the found replay completes the level in the game ($(tail -1 "$found/level$n.replay"))"
    done
    rm -rf "$found"
    echo "== the game in a real window (Xvfb): mouse taps through the menus into level 1 and out, then the close button"
    tools/with_xvfb.sh 1024x768x24 env SDL_AUDIODRIVER=dummy bash -c '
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
    tools/with_xvfb.sh 1280x720x24 env SDL_AUDIODRIVER=dummy bash -c '
      ./build/hammerstone --save-dir "$(mktemp -d)" --print-state >build/wide-window-state.txt 2>/dev/null & pid=$!
      /usr/bin/python3 tools/drive_window.py Hammerstone size:1200,400 click:380,280 click:120,180 click:80,100 \
        wait:0.5 close || { kill $pid; exit 1; }
      wait $pid'
    grep -q '"gameState":0,"currentLevel":1,"levelRunning":1' build/wide-window-state.txt ||
      { echo "the wide window did not follow the clicks: $(cat build/wide-window-state.txt)"; exit 1; }
    echo "the wide window reached level 1"
    echo "== the game in a real window (Xvfb) by keys alone: title, world 1, level 1 (a jump), pause, menu, back to the title"
    echo "   (XTest key presses; the focus ring checked in the window's pixels)"
    # A config folder of its own: a fresh window, and the size it keeps is this run's.
    keys_config=$(mktemp -d)
    tools/with_xvfb.sh 1024x768x24 env SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$keys_config" bash -c '
      ./build/hammerstone --save-dir "$(mktemp -d)" --print-state >build/window-keys-state.txt 2>/dev/null & pid=$!
      # no ring until a key; the ring on play, on credits, on play again; Enter: world select;
      # Enter: world 1; Space: level 1; Up jumps; Escape pauses; Left: the ring on the menu
      # button; Enter: world select; Escape: the title
      /usr/bin/python3 tools/drive_window.py Hammerstone noring:380,280,100,50 key:Left ring:380,280,100,50 \
        key:Left ring:240,280,120,50 noring:380,280,100,50 key:Right ring:380,280,100,50 key:Return key:Return \
        key:space wait:1 key:Up key:Escape key:Left ring:180,180,100,75 key:Return key:Escape wait:0.5 close ||
        { kill $pid; exit 1; }
      wait $pid'
    grep -q '"gameState":-1,"currentLevel":1,"levelRunning":1' build/window-keys-state.txt ||
      { echo "the window did not follow the keys: $(cat build/window-keys-state.txt)"; exit 1; }
    grep -q '"width": 960' "$keys_config/hammerstone/window.json" || { echo "the window size was not remembered"; exit 1; }
    echo "the keys alone went into level 1 and back to the title, the focus ring drawn where it stood;"
    echo "the window size was remembered in the config folder"
    echo "== the game in a real window (Xvfb) by a virtual gamepad alone (tests/window/menus.pad)"
    tools/with_xvfb.sh 1024x768x24 env SDL_AUDIODRIVER=dummy HAMMERSTONE_TEST_PAD=tests/window/menus.pad \
      ./build/hammerstone --save-dir "$(mktemp -d)" --frames 260 --print-state >build/window-pad-state.txt 2>/dev/null
    grep -q '"gameState":-1,"currentLevel":1,"levelRunning":1' build/window-pad-state.txt ||
      { echo "the window did not follow the gamepad: $(cat build/window-pad-state.txt)"; exit 1; }
    echo "the gamepad alone went into level 1, paused and resumed it with Start, and went back to the title"
    echo "== the Debian packages: source and binaries built, linted, installed, autopkgtest, purged"
    package_check
    echo "== the windowed benchmark command (bench/window_bench.sh): one short round, both renderers, no peer"
    bench/window_bench.sh --runs 1 --seconds 1 --warmup 0.5 --no-peer >build/window-bench.txt 2>&1 &&
      ! grep -q "failed" build/window-bench.txt ||
      { cat build/window-bench.txt; echo "the frame timer did not measure every run"; exit 1; }
    echo "the frame timer measured the title and level 19 with the software renderer and OpenGL"
    echo "== sanitizer build (address, undefined)"
    build_asan
    ctest --preset asan -j"$JOBS"
    echo "== short soak in the sanitizer build: a seeded random player, 3000 ticks on each of the 30 levels"
    # The quarantine off: the freed memory it holds back reads as growth, and the
    # memory check would measure the sanitizer (BENCHMARKS.md has the figures).
    ASAN_OPTIONS=quarantine_size_mb=0:thread_local_quarantine_size_kb=0 ./build-asan/soak --ticks 3000 --rss-slack-kb 4096
    echo "== WebAssembly build (emscripten): the game for the browser and for Node"
    build_web
    echo "== WebAssembly under Node: every replay ends in its recorded state"
    JOBS=$(( JOBS < 6 ? JOBS : 6 )) tools/web/node_replays.sh build-web build/assets
    echo "== the page in Chromium: touch, sound, pause, saves, a replay, the first download"
    web_browser_test
    echo "== the page in Firefox ESR and WebKitGTK: taps into level 1, level 1's replay, the save; WebKit without WebGL"
    web_engines_test
    windows_stage
    echo "== fuzzers (libFuzzer, clang, address and undefined sanitizers): level, replay, store, settings, 30 s each"
    build_preset fuzz
    for f in level replay store settings; do
      echo "-- $f fuzzer"
      fuzz/run.sh build-fuzz "$f" 30
    done
    echo "every fuzzer ran 30 s on the real files and its regression cases without a fault"
    ;;
  web)
    install_missing
    build_release
    build_web
    echo "serve it: node tools/web/serve.mjs build-web/site 8000, then open http://127.0.0.1:8000/"
    ;;
  windows)
    install_missing
    build_release
    build_windows
    echo "test it under Wine: tools/windows/test.sh build-windows"
    ;;
  *)
    echo "usage: ./dev.sh [play [game options] | build | test | web | windows]" >&2
    exit 2
    ;;
esac
