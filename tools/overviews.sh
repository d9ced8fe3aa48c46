#!/usr/bin/env bash
# Draws the overview of every level into docs/levels/levelNN.png and puts them in
# one contact sheet, docs/levels/contact-sheet.png (the README's Levels section).
# Needs ImageMagick's montage. Run from the checkout after building.
#   tools/overviews.sh [LEVEL...]   (default: all 30; the sheet is always made anew)
set -euo pipefail
cd "$(dirname "$0")/.."
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=($(seq 1 30))
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for n in "${levels[@]}"; do
  ./build/hammerstone --level "$n" --overview "$(printf 'docs/levels/level%02d.png' "$n")" --save-dir "$tmp/save"
done
shots=()
for n in $(seq 1 30); do shots+=(-label "level $n" "$(printf 'docs/levels/level%02d.png' "$n")"); done
montage "${shots[@]}" -tile 6x -geometry 300x140+4+4 -pointsize 12 docs/levels/contact-sheet.png
echo "docs/levels: ${#levels[@]} overviews drawn, contact-sheet.png made of all 30"
