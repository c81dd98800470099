#!/usr/bin/env bash
# Exports small novels with velmoratxt-cli epub and has epubcheck (Debian's package) read
# them: a novel with a preface, volumes and a table of contents, by chapters and by volumes,
# the same split by size, with a chapter long enough to stand alone in a document of its own.
# Any error or warning fails.
#   tests/epub/epubcheck_test.sh path/to/velmoratxt-cli
set -euo pipefail
cli="${1:?velmoratxt-cli}"
# Debian's /usr/bin/epubcheck is the jar itself, run through binfmt where that is set up; the
# jar is run with java directly so that it works without.
jar=/usr/share/java/epubcheck.jar
if [ ! -f "$jar" ] || ! command -v java >/dev/null; then
  echo "epubcheck is not installed (apt-get install epubcheck)" >&2
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

novel="$work/《测试》-作者.txt"
{
  printf '前言：这是一部测试小说。\r\n目录\r\n第1卷 春\r\n第1章 甲\r\n第2章 乙<&>\r\n'
  for v in 1 2; do
    printf '第%d卷 卷名%d\r\n　　本卷简介 & <b>不是标签</b>。\r\n' "$v" "$v"
    for c in 1 2 3; do
      printf '第%d章 章节%d"引号"\r\n' "$((v * 10 + c))" "$c"
      printf '　　正文第一段，含有 & 和 < 以及 >。\r\n\r\n　　第二段\001控制字符。\r\n'
    done
  done
  printf '第99章 长章\r\n'
  for i in $(seq 1 5000); do printf '　　很长的一段文字，用来把这一章撑到两百千字节以上，第%d段。\r\n' "$i"; done
} | iconv -f UTF-8 -t GB18030 > "$novel"

status=0
check() {
  local name="$1"; shift
  local book="$work/$name.epub"
  "$cli" epub "$novel" "$book" "$@"
  local report
  if ! report="$(java -jar "$jar" -q "$book" 2>&1)" || [ -n "$report" ]; then
    echo "epubcheck on $name ($*):" >&2
    echo "$report" >&2
    status=1
  fi
}
check chapters
check volumes --method 支持分卷
check size --method 按字数分 --page-size 2000
exit $status
