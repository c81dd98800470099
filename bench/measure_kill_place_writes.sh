#!/usr/bin/env bash
# Kills a writer of reading places with SIGKILL, KILLS times, at random moments of its writes,
# and checks what each kill left: "阅读位置" and "阅读字节" must always agree (written as one),
# and the file must stay a sound settings file. The writer (bench/place_writer.cc, built here
# against the build's libvelmora_core.a) writes places through the reader's own deferred
# writes, as page turns do, without a window, so that many kills take little time; the
# window's own kill loop is bench/measure_kill_during_turns.sh.
#
#   bench/measure_kill_place_writes.sh [build-dir]      (KILLS=300)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
KILLS="${KILLS:-300}"
[ -f "$BUILD/libvelmora_core.a" ] || { echo "no $BUILD/libvelmora_core.a: build first" >&2; exit 1; }

WORK="$(mktemp -d)"
WRITER_PID=""
cleanup() {
  [ -n "$WRITER_PID" ] && kill -9 "$WRITER_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
WRITER="$WORK/place_writer"
g++ -std=c++20 -O1 -fexec-charset=GB18030 -finput-charset=UTF-8 -I "$ROOT/src" "$ROOT/bench/place_writer.cc" \
  "$BUILD/libvelmora_core.a" -lpthread -o "$WRITER"

FILE="$WORK/novel.vmcfg"
printf '[设定]\r\n小说名称=kill\r\n' | iconv -f UTF-8 -t GB18030 > "$FILE"

value() { sed -n "s/^$2=//p" <<<"$1" | sed -n 1p; }

torn=0
corrupt=0
written=0
for ((k = 1; k <= KILLS; k++)); do
  "$WRITER" "$FILE" "$k" &
  WRITER_PID=$!
  sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
  kill -9 "$WRITER_PID"
  wait "$WRITER_PID" 2>/dev/null || true
  WRITER_PID=""
  text="$(iconv -f GB18030 -t UTF-8 "$FILE" 2>/dev/null | tr -d '\r')" || text=""
  if [ -z "$text" ] || grep -Ev '^(\[[^]]*\]|[^=]+=.*|)$' <<<"$text" >/dev/null ||
    ! grep '^\[设定\]' <<<"$text" >/dev/null; then
    corrupt=$((corrupt + 1))
    echo "kill $k: the settings file is not sound" >&2
    continue
  fi
  item="$(value "$text" 阅读位置)"
  byte="$(value "$text" 阅读字节)"
  [ -n "$item" ] || continue  # killed before the first write
  written=$((written + 1))
  if [ -z "$byte" ] || [ $((byte / 1000)) -ne "$item" ]; then
    torn=$((torn + 1))
    echo "kill $k: 阅读位置=$item but 阅读字节=$byte" >&2
  fi
done
echo "kills: $KILLS, after a place was written: $written"
echo "torn places (阅读位置 and 阅读字节 disagree): $torn, corrupt settings files: $corrupt"
[ "$torn" -eq 0 ] && [ "$corrupt" -eq 0 ]
