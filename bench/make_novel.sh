#!/usr/bin/env bash
# Writes a generated GBK novel for the benchmarks to FILE:
#   long   about 50 MB: 200 volumes ("第N卷 卷名N") of 100 chapters ("第N章 章节标题N"), each
#          chapter about 2.5 KB of Chinese prose in CR LF lines with the odd "第" inside the
#          prose, as real novels have (bench/generated_novel.h builds the same text);
#   short  about 69 MB: 310 000 short chapters of two lines each, like the serial novels with
#          hundreds of thousands of chapters.
#
#   bench/make_novel.sh long|short FILE
set -euo pipefail
kind="${1:?long or short}"
out="${2:?output file}"
case "$kind" in
  long)
    awk 'BEGIN {
      split("他第一次见到这样的景象，心中不由得一震。|远处的山峦在云雾中若隐若现，仿佛一幅徐徐展开的水墨画卷。|她轻声说道：“我们明天一早就出发，不要让任何人知道。”|这是第三天了，城中的百姓依旧没有等到援军的消息。|风从山谷里吹过来，带着松针和泥土的气息。", s, "|");
      n = 0;
      for (v = 1; v <= 200; v++) {
        printf "第%d卷 卷名%d\r\n", v, v;
        for (c = 1; c <= 100; c++) {
          n++;
          printf "第%d章 章节标题%d\r\n", n, n;
          for (l = 0; l < 13; l++) printf "　　%s%s%s%s\r\n", s[(n + l) % 5 + 1], s[(n + l + 1) % 5 + 1], s[(n + l + 2) % 5 + 1], s[(n + l + 3) % 5 + 1];
        }
      }
    }' ;;
  short)
    awk 'BEGIN {
      split("他第一次见到这样的景象，心中不由得一震。|远处的山峦在云雾中若隐若现。|她轻声说道：“我们明天一早就出发。”|这是第三天了，城中依旧没有消息。|风从山谷里吹过来。", s, "|");
      for (c = 1; c <= 310000; c++) {
        printf "第%d章 章节标题%d\r\n", c, c;
        for (l = 0; l < 2; l++) printf "　　%s%s%s\r\n", s[(c + l) % 5 + 1], s[(c + l + 1) % 5 + 1], s[(c + l + 2) % 5 + 1];
      }
    }' ;;
  *) echo "unknown kind: $kind (long or short)" >&2; exit 2 ;;
esac | iconv -f UTF-8 -t GB18030 > "$out"
