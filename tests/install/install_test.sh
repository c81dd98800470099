#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as an installed program would be used:
# the files land where the desktop looks for them, the menu entry passes the desktop's checker,
# and the installed velmoratxt-cli reads a small novel.
# Usage: install_test.sh BUILD_DIR DATA_DIR (DATA_DIR holds novel.txt)
set -euo pipefail
BUILD="$1"
DATA="$2"
PREFIX="$(mktemp -d "${TMPDIR:-/tmp}/velmora-install-XXXXXX")"
trap 'rm -rf "$PREFIX"' EXIT

cmake --install "$BUILD" --prefix "$PREFIX/usr" >/dev/null

fail=0
for f in bin/velmoratxt bin/velmoratxt-cli \
         share/applications/velmoratxt.desktop share/metainfo/com.velmoratxt.velmoratxt.metainfo.xml \
         share/icons/hicolor/16x16/apps/velmoratxt.png share/icons/hicolor/32x32/apps/velmoratxt.png \
         share/icons/hicolor/48x48/apps/velmoratxt.png share/icons/hicolor/scalable/apps/velmoratxt.svg \
         share/velmoratxt/icons/velmoratxt.svg share/velmoratxt/expression_help.txt \
         share/velmoratxt/icons/velmoratxt-48.png \
         share/doc/velmoratxt/copyright share/doc/velmoratxt/changelog.gz \
         share/man/man1/velmoratxt.1.gz share/man/man1/velmoratxt-cli.1.gz \
         share/velmoratxt/icons/toolbar/00-bold.png share/velmoratxt/icons/toolbar/11-pinyin-speech@2x.png \
         "share/velmoratxt/模板/默认/list.htm"; do
  if [ ! -f "$PREFIX/usr/$f" ]; then echo "not installed: $f"; fail=1; fi
done
for f in bin/velmoratxt bin/velmoratxt-cli; do
  if [ ! -x "$PREFIX/usr/$f" ]; then echo "not executable: $f"; fail=1; fi
done

# The build keeps its debugging information; a plain install strips it.
for f in bin/velmoratxt bin/velmoratxt-cli; do
  if readelf -S --wide "$PREFIX/usr/$f" | grep -Eq ' \.(symtab|debug_info) '; then
    echo "installed unstripped: $f"; fail=1
  fi
done
for page in velmoratxt velmoratxt-cli; do
  # man's own check, as lintian runs it: a page with a roff error says so on stderr.
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
                "$PREFIX/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null || echo "man failed")"
  if [ -n "$warnings" ]; then echo "manual page $page:"; echo "$warnings"; fail=1; fi
done

desktop-file-validate "$PREFIX/usr/share/applications/velmoratxt.desktop" || fail=1
# The listing as installed: its launcher and icon must be found beside it.
appstreamcli validate-tree --no-net "$PREFIX" >/dev/null || { appstreamcli validate-tree --no-net "$PREFIX"; fail=1; }

# The installed tool, away from the build and the sources.
cp "$DATA/novel.txt" "$PREFIX/novel.txt"
out="$(cd "$PREFIX" && env -u VELMORA_HOME "$PREFIX/usr/bin/velmoratxt-cli" toc novel.txt --method 直接分页)"
expected=$'0\t-1\t正文\n1\t0\t第一章 风起\n2\t0\t第二章 云涌'
if [ "$out" != "$expected" ]; then
  echo "installed velmoratxt-cli toc printed:"; echo "$out"; echo "expected:"; echo "$expected"; fail=1
fi
exit $fail
