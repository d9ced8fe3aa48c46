#!/bin/sh
# Installs the game under a fresh prefix and plays it from there with a fresh
# HOME: the data must be found from the program's folder, the save must land in
# the XDG data folder, the desktop entry's icon must be found by its name, and
# nothing may be written into the installed tree.
#   install_test.sh BUILD_DIR
set -eu
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/some/prefix
cmake --install "$build" --component game --prefix "$prefix" >/dev/null
before=$(find "$prefix" | sort)
state=$(cd / && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$root/home" \
  "$prefix/games/hammerstone" --headless --frames 30 --print-state 2>/dev/null)
echo "$state"
echo "$state" | grep -q '"gameState":-1' || { echo "not on the title"; exit 1; }
test -f "$root/home/.local/share/hammerstone/hammerstone/progress.json" || { echo "no save in the XDG data folder"; exit 1; }
# Menus look the icon up by the desktop entry's Icon name, case and all, and
# docks tie the window to the entry by StartupWMClass, the entry's own name.
entry=$(ls "$prefix"/share/applications/*.desktop)
icon=$(sed -n 's/^Icon=//p' "$entry")
found=$(find "$prefix/share/icons/hicolor" -path "*/apps/$icon.*" \( -name "$icon.png" -o -name "$icon.svg" \))
[ -n "$found" ] || { echo "no icon named $icon (the desktop entry's Icon) under share/icons/hicolor"; exit 1; }
[ -e "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] && [ -e "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] ||
  { echo "the icon $icon lacks a scalable or 48x48 picture: $found"; exit 1; }
[ "$(sed -n 's/^StartupWMClass=//p' "$entry")" = "$(basename "$entry" .desktop)" ] ||
  { echo "StartupWMClass in $entry is not the entry's name"; exit 1; }
after=$(find "$prefix" | sort)
[ "$before" = "$after" ] || { echo "the run wrote into the installed tree"; exit 1; }
echo "installed under $prefix: data found, save in the XDG data folder, nothing written beside the program"
