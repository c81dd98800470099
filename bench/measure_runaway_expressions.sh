#!/usr/bin/env bash
# Bounded work in every command of velmoratxt-cli:
#   * runaway page expressions in every command that splits (toc, check, find, page, render,
#     epub): the empty expression and `x*` on the long generated novel (about 50 MB,
#     bench/make_novel.sh long), and `a?` 5000 times then `a` 5000 times on a novel of 3 000
#     chapters whose lines hold Latin words with "a" in them (1.6 MB; the long novel has no
#     "a", so nothing runs away there): the wall time, the peak memory, and whether the
#     command said it gave the expression up ("表达式太复杂"), as the window does;
#   * an invalid expression ("("): whether the command says where it goes wrong;
#   * a file of zeros of 2 GiB less a byte (sparse: no disk space) through toc: the time and the
#     peak memory of its refusal ("is no text file").
#
#   bench/measure_runaway_expressions.sh [build-dir | path/to/velmoratxt-cli]   (default: build)
#   NOVELS=DIR   reuse DIR/long.txt (written there when missing)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TARGET="${1:-$ROOT/build}"
if [ -d "$TARGET" ]; then CLI="$TARGET/velmoratxt-cli"; else CLI="$TARGET"; fi
[ -x "$CLI" ] || { echo "no $CLI: build first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
if [ -n "${NOVELS:-}" ]; then
  DIR="$NOVELS"
  mkdir -p "$DIR"
else
  DIR="$WORK"
fi
[ -s "$DIR/long.txt" ] || "$ROOT/bench/make_novel.sh" long "$DIR/long.txt"
NOVEL="$DIR/long.txt"
LETTERS="$WORK/letters.txt"
awk 'BEGIN { for (c = 1; c <= 3000; c++) { printf "第%d章 标题\r\n", c
  for (l = 0; l < 10; l++) printf "　　He said banana and aaa again, a cat ate data.\r\n" } }' |
  iconv -f UTF-8 -t GB18030 > "$LETTERS"

backtracking="$(printf 'a?%.0s' $(seq 5000))$(printf 'a%.0s' $(seq 5000))"
GIVEN_UP="$(printf '表达式太复杂')"
INVALID="$(printf '表达式无效')"

# Runs the command, prints "seconds  peak-KB  said" (said: whether stderr holds $1).
measure() {
  local want="$1"
  shift
  /usr/bin/time -f '%e %M' -o "$WORK/time" "$@" >/dev/null 2>"$WORK/err" </dev/null || true
  local said=no
  grep -q "$want" "$WORK/err" && said=yes
  read -r seconds kb < <(tail -1 "$WORK/time")
  printf '%8s s %9s KB  %s\n' "$seconds" "$kb" "$said"
}

printf '%-8s %-10s %10s %12s  %s\n' command expression time "peak memory" "given up, with the message"
for name in backtracking empty x-star; do
  novel="$NOVEL"
  case "$name" in
    backtracking) expr="$backtracking" novel="$LETTERS" ;;
    empty) expr="" ;;
    x-star) expr="x*" ;;
  esac
  for command in toc check find page render epub; do
    args=("$command" "$novel")
    case "$command" in
      find) args+=("正文") ;;
      page | render) args+=(1) ;;
      epub) args+=("$WORK/book.epub") ;;
    esac
    printf '%-8s %-10s ' "$command" "$name"
    measure "$GIVEN_UP" "$CLI" "${args[@]}" --page-expr "$expr"
  done
done

printf '%-8s %-10s ' toc "("
measure "$INVALID" "$CLI" toc "$NOVEL" --page-expr "("
sed -n 1p "$WORK/err"

ZEROS="$WORK/zeros.txt"
: > "$ZEROS"
truncate -s $(((1 << 31) - 1)) "$ZEROS"
printf '%-8s %-10s ' toc zeros
measure "is no text file" "$CLI" toc "$ZEROS"
