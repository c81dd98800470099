#!/usr/bin/env bash
# Writes docs/screenshot.png: the reader with a two-volume novel, under Xvfb with openbox.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${VELMORA_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/setup.sh" --target velmoratxt
command -v import >/dev/null || { apt-get update -q && apt-get install -y -q --no-install-recommends imagemagick; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
titles=(风起青萍 山雨欲来 云涌 夜行 渡江 故人 长亭 归途)
{
  for volume in 1 2; do
    printf '第%d卷 卷名\r\n' "$volume"
    for chapter in "${!titles[@]}"; do
      printf '第%d章 %s\r\n' $((volume * 10 + chapter)) "${titles[chapter]}"
      printf '　　风从青萍之末起，浪成于微澜之间。他推开窗，看见远山已被云雾吞没。\r\n'
      printf '　　“走吧。”她说。\r\n'
    done
  done
} | iconv -f UTF-8 -t GB18030 >"$WORK/示例小说.txt"
printf '[设定]\r\n分页方式=支持分卷\r\n' | iconv -f UTF-8 -t GB18030 >"$WORK/示例小说.vmcfg"

mkdir -p "$ROOT/docs"
# A program folder of its own, so no other reader's settings or window take part.
mkdir -p "$WORK/program"
cp -r "$BUILD_DIR/seed/." "$WORK/program/"
HOME="$WORK" VELMORA_HOME="$WORK/program" VELMORA_SHOT="$ROOT/docs/screenshot.png" VELMORA_APP="$BUILD_DIR/velmoratxt" \
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    openbox & sleep 1
    "$VELMORA_APP" "$HOME/示例小说.txt" &
    window=$(xdotool search --sync --onlyvisible --class velmoratxt | head -1)
    xdotool windowmove "$window" 0 0 windowsize "$window" 800 560
    sleep 3  # the web view lays out and paints the page at its new size
    import -window "$window" "$VELMORA_SHOT"
    kill %2 %1'
echo "wrote $ROOT/docs/screenshot.png"
