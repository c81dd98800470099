#!/usr/bin/env bash
# velmoratxt-cli epub against toc on one novel: best wall and CPU time of RUNS runs, the peak
# memory (/usr/bin/time) and the book's size, each against the file size. The two commands run
# in turn, so that both meet the same load.
#   bench/measure_epub.sh [build-dir] NOVEL
#   RUNS=5 bench/measure_epub.sh build /tmp/novels/short.txt
set -euo pipefail
build="${1:-build}"
novel="${2:?a novel, e.g. from bench/make_novel.sh short FILE}"
cli="$build/velmoratxt-cli"
[ -x "$cli" ] || cli="$build"
runs="${RUNS:-3}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
size=$(stat -c %s "$novel")

declare -A best_wall best_cpu peak
run() {  # label, command...: keeps the best wall and user+sys time and the peak KB
  local label="$1"; shift
  /usr/bin/time -f "%e %U %S %M" -o "$out/time" "$@" > /dev/null
  read -r wall user sys kb < "$out/time"
  cpu=$(echo "$user + $sys" | bc)
  best_wall[$label]=$(echo "w = ${best_wall[$label]:-999999}; if ($wall < w) $wall else w" | bc)
  best_cpu[$label]=$(echo "c = ${best_cpu[$label]:-999999}; if ($cpu < c) $cpu else c" | bc)
  [ "$kb" -gt "${peak[$label]:-0}" ] && peak[$label]=$kb
  return 0
}
for _ in $(seq "$runs"); do
  run toc "$cli" toc "$novel"
  run epub "$cli" epub "$novel" "$out/book.epub"
done
toc_wall=${best_wall[toc]} toc_cpu=${best_cpu[toc]} toc_kb=${peak[toc]}
epub_wall=${best_wall[epub]} epub_cpu=${best_cpu[epub]} epub_kb=${peak[epub]}

book=$(stat -c %s "$out/book.epub")
printf 'novel: %s, %d bytes; book: %d bytes (%.3f x file)\n' "$novel" "$size" "$book" "$(echo "$book / $size" | bc -l)"
printf 'toc:  wall %s s, CPU %s s, peak %d KB (%.2f x file)\n' "$toc_wall" "$toc_cpu" "$toc_kb" \
  "$(echo "$toc_kb * 1024 / $size" | bc -l)"
printf 'epub: wall %s s, CPU %s s, peak %d KB (%.2f x file)\n' "$epub_wall" "$epub_cpu" "$epub_kb" \
  "$(echo "$epub_kb * 1024 / $size" | bc -l)"
printf 'epub / toc: wall %.2f, CPU %.2f\n' "$(echo "$epub_wall / $toc_wall" | bc -l)" \
  "$(echo "$epub_cpu / $toc_cpu" | bc -l)"
