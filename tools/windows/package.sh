#!/usr/bin/env bash
# The two files Windows players download, in BUILD_DIR/dist/:
#   hammerstone-VERSION-windows-x86_64.zip        the program, its data, the licences, a README
#   hammerstone-VERSION-windows-x86_64-setup.exe  the same, installed, with a Start-menu entry
#   tools/windows/package.sh BUILD_DIR DESKTOP_BUILD_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
WIN_BUILD="$(realpath -m "${1:?usage: tools/windows/package.sh BUILD_DIR DESKTOP_BUILD_DIR}")"
DESKTOP="$(realpath -m "${2:?usage: tools/windows/package.sh BUILD_DIR DESKTOP_BUILD_DIR}")"
VERSION=$(sed -n 's/^project(hammerstone VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
NAME="hammerstone-$VERSION-windows-x86_64"
DIST="$WIN_BUILD/dist"
STAGE="$DIST/$NAME"

rm -rf "$DIST"
mkdir -p "$STAGE/licences"
x86_64-w64-mingw32-strip -o "$STAGE/hammerstone.exe" "$WIN_BUILD/hammerstone.exe"
# The game looks for its data in assets/ beside the program.
cp -r "$DESKTOP/assets" "$STAGE/assets"
cp "$ROOT/tools/windows/README.txt" "$STAGE/README.txt"
sed -i "s/@VERSION@/$VERSION/" "$STAGE/README.txt"
lic="$STAGE/licences"
cp "$ROOT/LICENSE" "$lic/hammerstone.txt"
cp "$ROOT/LICENSES/CC-BY-SA-4.0.txt" "$lic/hammerstone-data-CC-BY-SA-4.0.txt"
cp "$ROOT/art/fonts/LICENSE-DejaVu.txt" "$lic/DejaVu-fonts.txt"
cp "$ROOT/third_party/box2d/LICENSE" "$lic/Box2D.txt"
cp "$ROOT/third_party/musl-math/COPYRIGHT" "$lic/musl.txt"
for lib in SDL2 SDL2_image SDL2_mixer; do
  cp "$WIN_BUILD/prefix/share/licenses/$lib/LICENSE.txt" "$lic/$lib.txt"
done
cp /usr/share/doc/nlohmann-json3-dev/copyright "$lic/nlohmann-json.txt"
# The C runtime, winpthreads, libgcc and libstdc++ are linked into the program.
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$lic/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$lic/gcc-runtime.txt"
# Windows' own editors want CRLF in text files.
for f in "$STAGE/README.txt" "$lic"/*.txt; do sed -i 's/\r$//; s/$/\r/' "$f"; done

(cd "$DIST" && zip -q -r -X -9 "$NAME.zip" "$NAME")

# The installer's file lists: the uninstaller removes exactly what was installed.
(
  cd "$STAGE"
  find . -mindepth 1 -type d | sort | sed 's|^\./||; s|/|\\|g' >"$DIST/dirs.txt"
  find . -type f | sort | sed 's|^\./||; s|/|\\|g' >"$DIST/files.txt"
)
{
  while read -r d; do echo "CreateDirectory \"\$INSTDIR\\$d\""; done <"$DIST/dirs.txt"
  while read -r f; do echo "File \"/oname=$f\" \"$f\""; done <"$DIST/files.txt"
} >"$DIST/install-files.nsh"
{
  while read -r f; do echo "Delete \"\$INSTDIR\\$f\""; done <"$DIST/files.txt"
  tac "$DIST/dirs.txt" | while read -r d; do echo "RMDir \"\$INSTDIR\\$d\""; done
} >"$DIST/uninstall-files.nsh"
(cd "$STAGE" && makensis -V2 -NOCD -DVERSION="$VERSION" -DOUTFILE="$DIST/$NAME-setup.exe" \
  -DICON="$WIN_BUILD/hammerstone.ico" -DLISTS="$DIST" "$ROOT/tools/windows/hammerstone.nsi") >"$DIST/makensis.log" ||
  { cat "$DIST/makensis.log" >&2; exit 1; }
echo "windows: $DIST/$NAME.zip ($(du -h "$DIST/$NAME.zip" | cut -f1)), $DIST/$NAME-setup.exe ($(du -h "$DIST/$NAME-setup.exe" | cut -f1))"
