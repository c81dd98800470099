#!/usr/bin/env bash
# Times `velmoratxt-cli toc` on a generated GBK novel of about 50 MB with about 20 000
# chapters, side by side with `LC_ALL=C grep -P -c` and the same expression (in GBK bytes,
# its final "\n" written as "$" since grep matches line by line). Prints the best of
# $RUNS runs of each and their ratio, for chapters and for volumes.
#
#   bench/measure_toc.sh [build-dir]        (default: build; RUNS=5 by default)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
CLI="$BUILD/velmoratxt-cli"
RUNS="${RUNS:-5}"
[ -x "$CLI" ] || { echo "no $CLI: build first" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
NOVEL="$WORK/novel.txt"

"$ROOT/bench/make_novel.sh" long "$NOVEL"

gbk() { printf '%s' "$1" | iconv -f UTF-8 -t GB18030; }
PAGE_EXPR_GREP="$(gbk '第([0-9|零○一二三四五六七八九十百千两]{1,10})章[ |　](.*?)$')"
VOLUME_EXPR_GREP="$(gbk '第([0-9|零○一二三四五六七八九十百千两]{1,10})卷[ |　](.*?)$')"

# Best wall time in milliseconds of running "$@" RUNS times, output discarded through a pipe:
# GNU grep stops at its first match when its output is /dev/null itself.
best_ms() {
  local best=""
  for _ in $(seq "$RUNS"); do
    local t0 t1 ms
    t0=$(date +%s%N)
    "$@" 2>/dev/null | cat > /dev/null
    t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

compare() {
  local label="$1" expr="$2"; shift 2
  local count toc grep
  count=$(LC_ALL=C grep -P -c "$expr" "$NOVEL")
  toc=$(best_ms "$CLI" toc "$NOVEL" "$@")
  grep=$(best_ms env LC_ALL=C grep -P -c "$expr" "$NOVEL")
  local items
  items=$("$CLI" toc "$NOVEL" "$@" | wc -l)
  awk -v l="$label" -v t="$toc" -v g="$grep" -v c="$count" -v i="$items" 'BEGIN {
    printf "%-9s toc %6d ms (%d items)   grep -P -c %6d ms (%d lines)   ratio %.2f\n", l, t, i, g, c, (g > 0 ? t / g : 0) }'
}

printf 'novel: %d bytes, best of %d runs\n' "$(stat -c %s "$NOVEL")" "$RUNS"
compare chapters "$PAGE_EXPR_GREP"
compare volumes "$VOLUME_EXPR_GREP" --method 支持分卷
