#!/usr/bin/env bash
# Builds the .deb and checks it as a clean machine would see it: its control data, the
# copyright, changelog and manual pages Debian's policy asks for, lintian (no error and no
# warning), and its velmoratxt-cli run from a temporary root on a small novel.
# Usage: scripts/check_deb.sh [--built]   (--built: the build is up to date, as under ctest)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VELMORA_BUILD_DIR:-$ROOT/build}"
if [ "${1:-}" != "--built" ]; then "$ROOT/scripts/setup.sh"; fi
# A directory of its own, so that a run beside another (ctest, a second check) never packs
# or reads the other's files.
WORK="$(mktemp -d "${TMPDIR:-/tmp}/velmora-deb-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
(cd "$BUILD_DIR" && cpack -G DEB -B "$WORK/out" >/dev/null)
DEB="$(ls "$WORK"/out/velmoratxt_*.deb)"
dpkg-deb --field "$DEB" Package Version Depends
TARGET="$WORK/root"
dpkg-deb -x "$DEB" "$TARGET"
desktop-file-validate "$TARGET/usr/share/applications/velmoratxt.desktop"
for f in usr/share/doc/velmoratxt/copyright usr/share/doc/velmoratxt/changelog.gz \
         usr/share/man/man1/velmoratxt.1.gz usr/share/man/man1/velmoratxt-cli.1.gz; do
  if [ ! -f "$TARGET/$f" ]; then echo "missing in the package: $f"; exit 1; fi
done
lintian_out="$(lintian --no-tag-display-limit "$DEB" 2>&1 || true)"
if echo "$lintian_out" | grep -Eq '^[WE]: '; then
  echo "$lintian_out" | grep -E '^[WE]: '
  echo "lintian reports errors or warnings in $DEB"
  exit 1
fi
cp "$ROOT/tests/install/novel.txt" "$TARGET/novel.txt"
(cd "$TARGET" && "$TARGET/usr/bin/velmoratxt-cli" toc novel.txt --method 直接分页)
if [ "${1:-}" != "--built" ]; then cp "$DEB" "$BUILD_DIR/"; fi
echo "OK: $(basename "$DEB")"
