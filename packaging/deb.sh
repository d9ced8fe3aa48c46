#!/usr/bin/env bash
# Builds the Debian source package and its binaries from the checked-out tree
# (committed or not) in OUT (default build-deb/), as a distribution would:
#   packaging/deb.sh [OUT]
# The upstream tarball is the tree without debian/; the build runs in a copy,
# so the tree stays clean. DEB_BUILD_OPTIONS passes through (nocheck, parallel=N).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-deb}")
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
tree=$(git stash create 2>/dev/null || true)
tree=${tree:-HEAD}
rm -rf "$out"
mkdir -p "$out"
git archive --format=tar --prefix="hammerstone-$upstream/" "$tree" -- . ':!debian' | xz -6 >"$out/hammerstone_$upstream.orig.tar.xz"
tar -xf "$out/hammerstone_$upstream.orig.tar.xz" -C "$out"
git archive --format=tar "$tree" debian | tar -x -C "$out/hammerstone-$upstream"
(cd "$out/hammerstone-$upstream" && dpkg-buildpackage -us -uc)
ls "$out"/*.deb "$out"/*.dsc
