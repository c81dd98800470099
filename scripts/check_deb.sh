#!/usr/bin/env bash
# Builds the .deb and checks it as a clean machine would see it: its control data, and its
# velmoratxt-cli run from a temporary root on a small novel. Usage: scripts/check_deb.sh
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VELMORA_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/setup.sh"
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
DEB="$(ls -t "$BUILD_DIR"/velmoratxt_*.deb | head -n 1)"
dpkg-deb --field "$DEB" Package Version Depends
TARGET="$(mktemp -d)"
trap 'rm -rf "$TARGET"' EXIT
dpkg-deb -x "$DEB" "$TARGET"
desktop-file-validate "$TARGET/usr/share/applications/velmoratxt.desktop"
cp "$ROOT/tests/install/novel.txt" "$TARGET/novel.txt"
(cd "$TARGET" && "$TARGET/usr/bin/velmoratxt-cli" toc novel.txt --method 直接分页)
echo "OK: $DEB"
