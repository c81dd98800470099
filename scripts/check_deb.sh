#!/usr/bin/env bash
# Builds the .deb and checks it as a clean machine would see it: its control data, the
# copyright and changelog Debian's policy asks for, lintian's errors (when lintian is
# installed), and its velmoratxt-cli run from a temporary root on a small novel.
# Usage: scripts/check_deb.sh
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
for f in usr/share/doc/velmoratxt/copyright usr/share/doc/velmoratxt/changelog.gz; do
  if [ ! -f "$TARGET/$f" ]; then echo "missing in the package: $f"; exit 1; fi
done
if command -v lintian >/dev/null; then
  # Errors fail the check; warnings are shown for the reader of the log.
  lintian_out="$(lintian --no-tag-display-limit "$DEB" 2>&1 || true)"
  echo "$lintian_out" | grep -E '^[WE]: ' || true
  if echo "$lintian_out" | grep -q '^E: '; then
    echo "lintian reports errors in $DEB"
    exit 1
  fi
else
  echo "lintian is not installed: its checks were skipped"
fi
cp "$ROOT/tests/install/novel.txt" "$TARGET/novel.txt"
(cd "$TARGET" && "$TARGET/usr/bin/velmoratxt-cli" toc novel.txt --method 直接分页)
echo "OK: $DEB"
