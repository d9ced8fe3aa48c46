#!/usr/bin/env bash
# How many windowed starts lose their sound effects: runs the game N times
# (default 1000) for 10 ticks in a window under Xvfb with the dummy sound driver
# and counts the starts that say an effect "cannot be decoded".
#   bench/sound_starts.sh BUILD [N]      e.g. bench/sound_starts.sh build 1000
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 n=${2:-1000}
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
# shellcheck disable=SC2016
tools/with_xvfb.sh 1024x768x24 bash -c '
  game=$1 assets=$2 save=$3 n=$4 lost=0
  for _ in $(seq "$n"); do
    if SDL_AUDIODRIVER=dummy "$game" --assets "$assets" --save-dir "$save" --frames 10 2>&1 | grep -q "cannot be decoded"; then
      lost=$((lost + 1))
    fi
  done
  echo "$lost of $n starts lost their sound effects"
' sound_starts "$build/hammerstone" "$build/assets" "$save" "$n"
