#!/usr/bin/env bash
# The headless commands on the two generated novels (bench/make_novel.sh long and short):
#   * time: `velmoratxt-cli toc` against `LC_ALL=C grep -P -c` with the same expression (in
#     GBK bytes, its final "\n" written as "$" since grep matches line by line) and against
#     `cat FILE | cat`; `suggest` (the first-open dialog's preparation) against toc, runs of
#     the two taken in turn; `page` and `render` of the first, middle and last chapter against
#     toc;
#   * peak memory (/usr/bin/time -v, "Maximum resident set size") of toc, suggest, page and
#     render, against the file size.
# Every output goes through a pipe: GNU grep stops at its first match when its output is
# /dev/null itself. Times are the best of $RUNS runs.
#
#   bench/measure_toc.sh [build-dir | path/to/velmoratxt-cli]   (default: build)
#   RUNS=5             runs per figure
#   NOVELS=DIR         reuse DIR/long.txt and DIR/short.txt (written there when missing)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TARGET="${1:-$ROOT/build}"
if [ -d "$TARGET" ]; then CLI="$TARGET/velmoratxt-cli"; else CLI="$TARGET"; fi
RUNS="${RUNS:-5}"
[ -x "$CLI" ] || { echo "no $CLI: build first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 1; }

if [ -n "${NOVELS:-}" ]; then
  DIR="$NOVELS"
  mkdir -p "$DIR"
else
  DIR="$(mktemp -d)"
  trap 'rm -rf "$DIR"' EXIT
fi
for kind in long short; do
  [ -s "$DIR/$kind.txt" ] || "$ROOT/bench/make_novel.sh" "$kind" "$DIR/$kind.txt"
done

gbk() { printf '%s' "$1" | iconv -f UTF-8 -t GB18030; }
PAGE_EXPR_GREP="$(gbk '第([0-9|零○一二三四五六七八九十百千两]{1,10})章[ |　](.*?)$')"
VOLUME_EXPR_GREP="$(gbk '第([0-9|零○一二三四五六七八九十百千两]{1,10})卷[ |　](.*?)$')"
VOLUMES="$(printf '支持分卷')"

# Best wall time in milliseconds of running "$@" RUNS times, output through a pipe.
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

# Best wall times in milliseconds of two commands ("A ... -- B ..."), run in turn RUNS times
# each, so that both meet the same load: "A B".
best_pair_ms() {
  local a=() b=() seen=0 arg
  for arg in "$@"; do
    if [ "$seen" = 0 ] && [ "$arg" = "--" ]; then seen=1; elif [ "$seen" = 0 ]; then a+=("$arg"); else b+=("$arg"); fi
  done
  local best_a="" best_b="" t0 t1 ms
  for _ in $(seq "$RUNS"); do
    t0=$(date +%s%N); "${a[@]}" 2>/dev/null | cat > /dev/null; t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 ))
    if [ -z "$best_a" ] || [ "$ms" -lt "$best_a" ]; then best_a=$ms; fi
    t0=$(date +%s%N); "${b[@]}" 2>/dev/null | cat > /dev/null; t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 ))
    if [ -z "$best_b" ] || [ "$ms" -lt "$best_b" ]; then best_b=$ms; fi
  done
  echo "$best_a $best_b"
}

# Peak resident memory in KiB of one run of "$@".
peak_kb() {
  local log
  log="$(mktemp)"
  /usr/bin/time -v -o "$log" "$@" > /dev/null 2>&1 || true
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$log"
  rm -f "$log"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

cat_twice() { cat "$1" | cat; }

# measure LABEL NOVEL GREP-EXPR [toc options...]
measure() {
  local label="$1" novel="$2" expr="$3"; shift 3
  local bytes kb items count toc grep cat_ms toc_kb
  bytes=$(stat -c %s "$novel")
  kb=$(( bytes / 1024 ))
  items=$("$CLI" toc "$novel" "$@" | wc -l)
  count=$(LC_ALL=C grep -P -c "$expr" "$novel")
  toc=$(best_ms "$CLI" toc "$novel" "$@")
  grep=$(best_ms env LC_ALL=C grep -P -c "$expr" "$novel")
  cat_ms=$(best_ms cat_twice "$novel")
  toc_kb=$(peak_kb "$CLI" toc "$novel" "$@")
  printf '%s: %d bytes, %d tree items (grep: %d lines), best of %d runs\n' "$label" "$bytes" "$items" "$count" "$RUNS"
  printf '  %-22s %6d ms   peak %7d KiB = %s x file\n' "toc" "$toc" "$toc_kb" "$(ratio "$toc_kb" "$kb")"
  printf '  %-22s %6d ms   toc / grep = %s\n' "grep -P -c (piped)" "$grep" "$(ratio "$toc" "$grep")"
  printf '  %-22s %6d ms   toc / cat  = %s\n' "cat FILE | cat" "$cat_ms" "$(ratio "$toc" "$cat_ms")"
  if [ $# -eq 0 ]; then
    # suggest takes no splitting options: once per novel, beside toc with the defaults.
    local pair suggest_ms toc_again suggest_kb
    pair="$(best_pair_ms "$CLI" suggest "$novel" -- "$CLI" toc "$novel")"
    suggest_ms="${pair% *}"
    toc_again="${pair#* }"
    suggest_kb=$(peak_kb "$CLI" suggest "$novel")
    printf '  %-22s %6d ms   peak %7d KiB = %s x file   suggest / toc = %s (toc %d ms in turn)\n' "suggest" \
      "$suggest_ms" "$suggest_kb" "$(ratio "$suggest_kb" "$kb")" "$(ratio "$suggest_ms" "$toc_again")" "$toc_again"
  fi
  local last=$(( items - 1 )) which index cmd ms peak
  for which in first middle last; do
    case $which in first) index=1 ;; middle) index=$(( items / 2 )) ;; last) index=$last ;; esac
    for cmd in page render; do
      ms=$(best_ms "$CLI" "$cmd" "$novel" "$index" "$@")
      peak=$(peak_kb "$CLI" "$cmd" "$novel" "$index" "$@")
      printf '  %-22s %6d ms   peak %7d KiB = %s x file   time / toc = %s\n' "$cmd $which ($index)" "$ms" "$peak" \
        "$(ratio "$peak" "$kb")" "$(ratio "$ms" "$toc")"
    done
  done
}

echo "velmoratxt-cli: $CLI"
measure "long, chapters" "$DIR/long.txt" "$PAGE_EXPR_GREP"
measure "long, volumes" "$DIR/long.txt" "$VOLUME_EXPR_GREP" --method "$VOLUMES"
measure "short, chapters" "$DIR/short.txt" "$PAGE_EXPR_GREP"
