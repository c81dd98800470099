#!/usr/bin/env bash
# velmoratxt-cli epub against toc on one novel: best wall and CPU time of RUNS runs and the
# peak memory (/usr/bin/time), each against the file size.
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

measure() {  # label, command...: best wall, best user+sys, peak KB
  local label="$1"; shift
  local best_wall=999999 best_cpu=999999 peak=0
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %U %S %M" -o "$out/time" "$@" > /dev/null
    read -r wall user sys kb < "$out/time"
    cpu=$(echo "$user + $sys" | bc)
    best_wall=$(echo "if ($wall < $best_wall) $wall else $best_wall" | bc)
    best_cpu=$(echo "if ($cpu < $best_cpu) $cpu else $best_cpu" | bc)
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$label $best_wall $best_cpu $peak"
}

read -r _ toc_wall toc_cpu toc_kb < <(measure toc "$cli" toc "$novel")
read -r _ epub_wall epub_cpu epub_kb < <(measure epub "$cli" epub "$novel" "$out/book.epub")
printf 'novel: %s, %d bytes; book: %d bytes\n' "$novel" "$size" "$(stat -c %s "$out/book.epub")"
printf 'toc:  wall %s s, CPU %s s, peak %d KB (%.2f x file)\n' "$toc_wall" "$toc_cpu" "$toc_kb" \
  "$(echo "$toc_kb * 1024 / $size" | bc -l)"
printf 'epub: wall %s s, CPU %s s, peak %d KB (%.2f x file)\n' "$epub_wall" "$epub_cpu" "$epub_kb" \
  "$(echo "$epub_kb * 1024 / $size" | bc -l)"
printf 'epub / toc: wall %.2f, CPU %.2f\n' "$(echo "$epub_wall / $toc_wall" | bc -l)" \
  "$(echo "$epub_cpu / $toc_cpu" | bc -l)"
