#!/usr/bin/env bash
# A contact sheet of one replay: the screen every STEP ticks (default 100), as
# the player sees it, in one picture. Needs ImageMagick's montage.
#   tools/contact_sheet.sh LEVEL REPLAY OUT.png [STEP]
# Run from the checkout after building (it uses build/hammerstone and build/assets).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 3 ] || { echo "usage: $0 LEVEL REPLAY OUT.png [STEP]" >&2; exit 2; }
level=$1 replay=$2 out=$3 step=${4:-100}
end=$(awk '$2 == "end" { print $1 }' "$replay" | sort -n | head -1)
[ -n "$end" ] || { echo "$replay has no end line" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shots=()
for ((t = step; t < end + step; t += step)); do
  ((t > end)) && t=$end
  f=$(printf '%s/t%05d.png' "$tmp" "$t")
  ./build/hammerstone --headless --level "$level" --replay "$replay" --frames "$t" --save-dir "$tmp/save" \
    --screenshot "$f" 2>/dev/null
  shots+=(-label "tick $t" "$f")
done
montage "${shots[@]}" -tile 6x -geometry 240x160+3+3 -pointsize 12 "$out"
echo "$out: $((${#shots[@]} / 3)) pictures up to tick $end"
