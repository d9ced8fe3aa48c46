#!/usr/bin/env bash
# Whole-process figures of the built game, for BENCHMARKS.md:
#   bench/timed/process_figures.sh [BUILD]        (default build/; needs xvfb-run and /usr/bin/time)
# Start-up to the first frame (headless, and in a window under Xvfb), peak resident
# memory (headless over all 30 replays, and in a window), the 30 replays headless,
# and the installed size (the install rules, and the Debian package).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
game=$build/hammerstone
assets=$build/assets
saves=$(mktemp -d)
trap 'rm -rf "$saves" "$saves.kb"' EXIT
# The window remembers its size in the config folder: keep the user's own out of it.
export XDG_CONFIG_HOME="$saves/config" XDG_DATA_HOME="$saves/data"
ms() { echo $(( ($2 - $1) / 1000000 )); }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

echo "start-up to the end of the first frame, headless (median of 21 runs, ms):"
for _ in $(seq 21); do
  rm -rf "$saves"/*
  t0=$(date +%s%N)
  "$game" --headless --frames 1 --assets "$assets" --save-dir "$saves" 2>/dev/null
  t1=$(date +%s%N)
  ms "$t0" "$t1"
done | median

echo "start-up to the first frame shown, in a window under Xvfb, process start to exit (median of 11 runs, ms):"
xvfb-run -a -s "-screen 0 1024x768x24" env SDL_AUDIODRIVER=dummy bash -c '
  for _ in $(seq 11); do
    t0=$(date +%s%N)
    "$0" --frames 1 --assets "$1" --save-dir "$2" 2>/dev/null
    t1=$(date +%s%N)
    echo $(( (t1 - t0) / 1000000 ))
  done' "$game" "$assets" "$saves" | median

echo "all 30 replays headless, one process each, one after another (wall time):"
t0=$(date +%s%N)
peak=0
for f in levels/replays/level[0-9][0-9].replay; do
  n=$(basename "$f" .replay); n=${n#level}
  rm -rf "$saves"/*
  /usr/bin/time -o "$saves.kb" -f %M "$game" --headless --level "$((10#$n))" --replay "$f" --assets "$assets" \
    --save-dir "$saves" >/dev/null 2>&1
  kb=$(tail -1 "$saves.kb")
  if [ "$kb" -gt "$peak" ]; then peak=$kb; fi
done
t1=$(date +%s%N)
echo "$(( (t1 - t0) / 1000000 )) ms"
echo "peak resident memory headless, the most of the 30 replays (KiB): $peak"

echo "peak resident memory in a window under Xvfb, level 17 for 300 ticks (10 s) with sound on the dummy driver (KiB):"
rm -rf "$saves"/*
xvfb-run -a -s "-screen 0 1024x768x24" env SDL_AUDIODRIVER=dummy \
  /usr/bin/time -o "$saves.kb" -f %M "$game" --level 17 --frames 300 --assets "$assets" --save-dir "$saves" >/dev/null 2>&1
tail -1 "$saves.kb"

echo "installed by the install rules (cmake --install into a scratch root, KiB): $(
  DESTDIR="$saves/root" cmake --install "$build" --prefix /usr >/dev/null && du -sk "$saves/root/usr" | cut -f1)"
echo "the Debian package (cpack -G DEB): $(
  cd "$build" && rm -f hammerstone_*.deb && cpack -G DEB >/dev/null &&
  echo "$(stat -c %s hammerstone_*.deb) bytes, Installed-Size $(dpkg-deb -f hammerstone_*.deb Installed-Size) KiB")"
