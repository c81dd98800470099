#!/usr/bin/env bash
# Times the reader's window opening a novel named on its command line, until the chapter tree
# is filled and the first page is shown (the window's caption becomes that of the first
# chapter, which the program sets only after the tree is built and the page cut), side by
# side with `velmoratxt-cli toc` and `velmoratxt-cli suggest` of the same file in the same run.
# Also reports:
#   * the first opening of the novel (no settings file yet) until its dialog is on screen;
#   * the close box (the window manager's close, Alt+F4 in openbox) until the process is gone;
#   * the main process's memory: its resident size with no novel open, and its peak and
#     resident size a few seconds after the first page, with their growth over the empty
#     window.
#
# The window runs under its own Xvfb with openbox (the display number is $GUI_DISPLAY,
# default :37), with a temporary program directory. The novel is the generated one with
# 310 000 short chapters unless NOVEL names another; it is opened through a link in a scratch
# directory that holds its settings, written afresh before each run (no first-open dialog, no
# reading position: the first page is the first chapter's).
#
#   bench/measure_gui_open.sh [build-dir] [cli-build-dir]      (RUNS=3 by default)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
CLI_BUILD="${2:-$BUILD}"
APP="$BUILD/velmoratxt"
CLI="$CLI_BUILD/velmoratxt-cli"
RUNS="${RUNS:-3}"
DISPLAY_NUMBER="${GUI_DISPLAY:-:37}"
[ -x "$APP" ] || { echo "no $APP: build first" >&2; exit 1; }
[ -x "$CLI" ] || { echo "no $CLI: build first" >&2; exit 1; }

WORK="$(mktemp -d)"
XPID=""
WMPID=""
APPPID=""
cleanup() {
  [ -n "$APPPID" ] && kill "$APPPID" 2>/dev/null || true
  [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null || true
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

if [ -z "${NOVEL:-}" ]; then
  NOVEL="$WORK/short.txt"
  "$ROOT/bench/make_novel.sh" short "$NOVEL"
fi
# The window opens the novel through a link in the scratch directory, so its settings file
# (written afresh before every run: no first-open dialog, no reading position) lives there.
ln -sf "$(realpath "$NOVEL")" "$WORK/novel.txt"
NOVEL="$WORK/novel.txt"
fresh_settings() { printf '[设定]\r\n小说名称=bench\r\n' | iconv -f UTF-8 -t GB18030 > "$WORK/novel.vmcfg"; }
FIRST_CAPTION="$("$CLI" toc "$NOVEL" | awk -F'\t' 'NR == 2 { print $3 }')"

Xvfb "$DISPLAY_NUMBER" -screen 0 1280x1024x24 >/dev/null 2>&1 &
XPID=$!
sleep 1
DISPLAY="$DISPLAY_NUMBER" openbox >/dev/null 2>&1 &
WMPID=$!
sleep 1
export DISPLAY="$DISPLAY_NUMBER"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
kib() { awk -v k="$1" '/^'"$1"':/ { print $2 }' "/proc/$2/status"; }

# Whether a window of the program has a caption matching the extended regex $1. Captions are
# read from _NET_WM_NAME by window: GTK leaves WM_NAME unset for a caption that the locale
# cannot hold, and `xdotool search --name` reads WM_NAME only.
window_named() {
  local w
  for w in $(xdotool search --pid "$APPPID" 2>/dev/null); do
    xdotool getwindowname "$w" 2>/dev/null | grep -Eq -- "$1" && return 0
  done
  return 1
}

# Starts the window (its arguments follow) and waits until a window named like $1 exists;
# WAITED_MS is the milliseconds that took, APPPID the window's process.
start_and_wait() {
  local caption="$1"; shift
  local home="$WORK/home"
  rm -rf "$home"; mkdir -p "$home"
  local t0 t1
  t0=$(now_ms)
  VELMORA_HOME="$home" "$APP" "$@" >/dev/null 2>&1 &
  APPPID=$!
  until window_named "$caption"; do
    kill -0 "$APPPID" 2>/dev/null || { echo "the window ended early" >&2; exit 1; }
    [ $(( $(now_ms) - t0 )) -lt 120000 ] || { echo "no window named like $caption after 2 minutes" >&2; exit 1; }
    sleep 0.01
  done
  t1=$(now_ms)
  WAITED_MS=$(( t1 - t0 ))
}
stop_app() {
  kill "$APPPID" 2>/dev/null || true
  wait "$APPPID" 2>/dev/null || true
  APPPID=""
}
# Whether the process has ended (a child that has ended but is not yet reaped counts).
process_gone() {
  local state
  state="$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" || return 0
  [ -z "$state" ] || [ "$state" = Z ]
}
# Closes the window with the window manager's close (its close box) and sets CLOSE_MS to the
# milliseconds until the process is gone.
close_and_wait() {
  local w t0
  w="$(xdotool search --onlyvisible --pid "$APPPID" 2>/dev/null | head -1)"
  xdotool windowactivate --sync "$w" >/dev/null 2>&1 || true
  t0=$(now_ms)
  xdotool key alt+F4
  until process_gone "$APPPID"; do
    [ $(( $(now_ms) - t0 )) -lt 60000 ] || { echo "the window did not end within a minute of its close" >&2; exit 1; }
    sleep 0.005
  done
  CLOSE_MS=$(( $(now_ms) - t0 ))
  wait "$APPPID" 2>/dev/null || true
  APPPID=""
}

# The empty window: its memory is what the novel's growth is measured against.
start_and_wait "^VelmoraTXT"
EMPTY_MS=$WAITED_MS
sleep 3
EMPTY_RSS=$(kib VmRSS "$APPPID")
close_and_wait
EMPTY_CLOSE_MS=$CLOSE_MS

best_open=""
for _ in $(seq "$RUNS"); do
  fresh_settings
  start_and_wait "^$FIRST_CAPTION - " "$NOVEL"
  ms=$WAITED_MS
  if [ -z "$best_open" ] || [ "$ms" -lt "$best_open" ]; then best_open=$ms; fi
  sleep 3
  PEAK=$(kib VmHWM "$APPPID")
  RSS=$(kib VmRSS "$APPPID")
  close_and_wait
  if [ -z "${best_close:-}" ] || [ "$CLOSE_MS" -lt "$best_close" ]; then best_close=$CLOSE_MS; fi
done

# The first opening: no settings file, so the first-open dialog comes (its preparation reads
# the novel and checks a suggestion against it).
best_dialog=""
for _ in $(seq "$RUNS"); do
  rm -f "$WORK/novel.vmcfg"
  start_and_wait "^首次打开小说" "$NOVEL"
  if [ -z "$best_dialog" ] || [ "$WAITED_MS" -lt "$best_dialog" ]; then best_dialog=$WAITED_MS; fi
  kill -9 "$APPPID" 2>/dev/null || true
  wait "$APPPID" 2>/dev/null || true
  APPPID=""
done

best_toc=""
for _ in $(seq "$RUNS"); do
  t0=$(now_ms)
  "$CLI" toc "$NOVEL" | cat > /dev/null
  t1=$(now_ms)
  ms=$(( t1 - t0 ))
  if [ -z "$best_toc" ] || [ "$ms" -lt "$best_toc" ]; then best_toc=$ms; fi
  t0=$(now_ms)
  "$CLI" suggest "$NOVEL" | cat > /dev/null
  t1=$(now_ms)
  ms=$(( t1 - t0 ))
  if [ -z "${best_suggest:-}" ] || [ "$ms" -lt "$best_suggest" ]; then best_suggest=$ms; fi
done

FILE_KIB=$(( $(stat -L -c %s "$NOVEL") / 1024 ))
awk -v z="$EMPTY_MS" -v o="$best_open" -v t="$best_toc" -v s="$best_suggest" -v d="$best_dialog" \
    -v ce="$EMPTY_CLOSE_MS" -v c="$best_close" -v e="$EMPTY_RSS" -v p="$PEAK" -v r="$RSS" -v f="$FILE_KIB" 'BEGIN {
  printf "empty window shown        %6d ms (start-up without a novel)\n", z
  printf "toc %d ms, suggest %d ms (%.2f x toc)\n", t, s, (t > 0 ? s / t : 0)
  printf "window open to first page %6d ms = start-up + %.2f x toc\n", o, (t > 0 ? (o - z) / t : 0)
  printf "first open to its dialog  %6d ms = start-up + %.2f x toc\n", d, (t > 0 ? (d - z) / t : 0)
  printf "close box to process gone %6d ms empty, %d ms with the novel (%.2f x start-up)\n", ce, c, (z > 0 ? c / z : 0)
  printf "main process: empty %d MiB, after opening %d MiB (peak %d MiB), file %d MiB\n", e / 1024, r / 1024, p / 1024, f / 1024
  printf "growth over the empty window: %.2f x the file (peak %.2f x)\n", (r - e) / f, (p - e) / f
}'
