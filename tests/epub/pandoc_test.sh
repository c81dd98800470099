#!/usr/bin/env bash
# A reader this project did not write reads an exported book back: pandoc's plain text of a
# two-volume novel holds every non-empty line of the novel, in order, character for
# character, but for the leading indentation. Skipped (77) where pandoc is not installed.
#   tests/epub/pandoc_test.sh path/to/velmoratxt-cli
set -euo pipefail
cli="${1:?velmoratxt-cli}"
if ! command -v pandoc >/dev/null; then
  echo "pandoc is not installed (apt-get install pandoc)" >&2
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A preface, two volumes of chapters with text of their own, the novel's own markup
# characters and quotes, a lacuna mark (a full-width space inside a line) and a long chapter.
novel="$work/《两卷》-作者.txt"
{
  printf '前言：这是一部测试小说，引文出自《左传》。\r\n'
  for v in 1 2; do
    printf '第%d卷 卷名%d\r\n　　本卷简介 & <b>不是标签</b>。\r\n' "$v" "$v"
    for c in 1 2 3; do
      printf '第%d章 章节%d"引号"\r\n' "$((v * 10 + c))" "$c"
      printf '　　居大國之　，而有 A & B < C > D 之文，其%d之%d。\r\n\r\n' "$v" "$c"
      printf '　　他说：“走吧。”她答：‘好。’\r\n'
    done
  done
  printf '第99章 长章\r\n'
  for i in $(seq 1 3000); do printf '　　很长的一段文字，让这一章独占一份文档，第%d段。\r\n' "$i"; done
} | iconv -f UTF-8 -t GB18030 > "$novel"

"$cli" epub "$novel" "$work/book.epub" --method 支持分卷
pandoc -f epub -t plain --wrap=none "$work/book.epub" -o "$work/read.txt"

# Lines without their leading and trailing spaces (ASCII and full-width), blank ones dropped.
strip() { iconv -f "$1" -t UTF-8 | tr -d '\r' | sed -e 's/^\([ \t]\|　\)*//' -e 's/\([ \t]\|　\)*$//' | grep -v '^$'; }
strip GB18030 < "$novel" > "$work/want.txt"
strip UTF-8 < "$work/read.txt" > "$work/got.txt"

awk 'NR == FNR { want[++n] = $0; next }
     k < n && $0 == want[k + 1] { ++k }
     END {
       if (k < n) { printf "pandoc lost line %d of %d: %s\n", k + 1, n, want[k + 1] > "/dev/stderr"; exit 1 }
     }' "$work/want.txt" "$work/got.txt"
