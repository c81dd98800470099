#!/usr/bin/env bash
# Kills the reader with SIGKILL while the reader turns pages, KILLS times, and reports what
# survived each kill:
#   * corrupt settings files: Config.ini or the novel's settings file that is no longer a
#     GB18030 INI file (a line that is neither a section, a key=value line nor empty, a zero
#     byte, a missing [设定] section in the novel's file);
#   * a torn place: "阅读位置" (the chapter) and "阅读字节" (the byte of the line at the top)
#     that disagree, the byte lying outside the chapter's page;
#   * the reading position: the chapter the next start returns to, against the chapters the
#     window showed before the kill. A turn older than the write-behind's delay (1.6 s, plus
#     the time one caption poll takes) must not be lost. RETURNS=0 leaves this out (and the
#     second start it takes), so that many kills take less time.
# Turns are Right-arrow presses in the page (the page's script turns to the next chapter);
# the chapter shown is read from the window's caption ("第N章 … - …").
#
# The window runs under its own Xvfb with openbox (display $GUI_DISPLAY, default :38) with a
# temporary program directory and a generated novel of 3 000 short chapters.
#
#   bench/measure_kill_during_turns.sh [build-dir]      (KILLS=220, TURN_PAUSE=0.15 s by default;
#                                                        VERBOSE=1 tells every kill, RETURNS=0)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
APP="$BUILD/velmoratxt"
KILLS="${KILLS:-220}"
DISPLAY_NUMBER="${GUI_DISPLAY:-:38}"
WRITE_BEHIND_MS=1600
TURN_PAUSE="${TURN_PAUSE:-0.15}"  # seconds between two presses
RETURNS="${RETURNS:-1}"
[ -x "$APP" ] || { echo "no $APP: build first" >&2; exit 1; }

WORK="$(mktemp -d)"
XPID=""
WMPID=""
APPPID=""
cleanup() {
  [ -n "$APPPID" ] && kill -9 "$APPPID" 2>/dev/null || true
  [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null || true
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

NOVEL="$WORK/novel.txt"
awk 'BEGIN { for (c = 1; c <= 3000; c++) printf "第%d章 标题%d\r\n　　正文第%d章的一段文字。\r\n", c, c, c }' |
  iconv -f UTF-8 -t GB18030 > "$NOVEL"
printf '[设定]\r\n小说名称=kill\r\n' | iconv -f UTF-8 -t GB18030 > "$WORK/novel.vmcfg"
HOME_DIR="$WORK/home"
mkdir -p "$HOME_DIR"
cp -r "$BUILD/seed/." "$HOME_DIR/" 2>/dev/null || true

Xvfb "$DISPLAY_NUMBER" -screen 0 1280x1024x24 >/dev/null 2>&1 &
XPID=$!
sleep 1
DISPLAY="$DISPLAY_NUMBER" openbox --sm-disable >/dev/null 2>&1 &
WMPID=$!
sleep 1
export DISPLAY="$DISPLAY_NUMBER"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# The chapter number in the caption of the reader's main window, or nothing.
shown_chapter() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$APPPID" 2>/dev/null); do
    xdotool getwindowname "$w" 2>/dev/null | sed -n 's/^第\([0-9]*\)章.*/\1/p' | head -1
  done | head -1
}
# Starts the reader on the novel and waits until it shows a chapter (SHOWN, its number).
start_reader() {
  VELMORA_HOME="$HOME_DIR" "$APP" "$NOVEL" >/dev/null 2>&1 &
  APPPID=$!
  local t0
  t0=$(now_ms)
  SHOWN=""
  until [ -n "$SHOWN" ]; do
    SHOWN="$(shown_chapter)"
    if [ $(( $(now_ms) - t0 )) -gt 60000 ]; then
      echo "no chapter shown within a minute of a start; the reader's windows:" >&2
      for w in $(xdotool search --onlyvisible --pid "$APPPID" 2>/dev/null); do
        echo "  $(xdotool getwindowname "$w" 2>/dev/null)" >&2
      done
      echo "the novel's settings file:" >&2
      iconv -f GB18030 -t UTF-8 "$WORK/novel.vmcfg" >&2 || true
      exit 1
    fi
    [ -n "$SHOWN" ] || sleep 0.05
  done
}
# Whether a file is a sound INI file in GB18030 (and, for the novel's file, has [设定]).
sound_ini() {
  local file="$1" section="${2:-}"
  [ -f "$file" ] || return 1
  if tr -d '\000' < "$file" | cmp -s - "$file"; then :; else return 1; fi
  local text
  text="$(iconv -f GB18030 -t UTF-8 "$file" 2>/dev/null)" || return 1
  # Here-strings, not pipes: "grep -q" stops at its first line, and the writer of a pipe
  # would then die of SIGPIPE, which pipefail takes for a failed check.
  if tr -d '\r' <<<"$text" | grep -Ev '^(\[[^]]*\]|[^=]+=.*|)$' >/dev/null; then return 1; fi
  [ -z "$section" ] || grep "^\[$section\]" <<<"$text" >/dev/null || return 1
}

# The value of a key of the novel's settings file (a snapshot), or nothing.
setting() {
  local text
  text="$(iconv -f GB18030 -t UTF-8 "$1" 2>/dev/null | tr -d '\r')" || true
  sed -n "s/^$2=//p" <<<"$text" | sed -n 1p
}
# Whether byte $2 (1-based) lies on the page of chapter $1: chapter c of the novel starts after
# the chapters before it, each 37 bytes and three times its number's digits long.
byte_in_chapter() {
  awk -v item="$1" -v byte="$2" 'BEGIN {
    start = 1
    for (c = 1; c < item; c++) start += 37 + 3 * length(c "")
    next_start = start + 37 + 3 * length(item "")
    exit !(item == 1 ? byte < next_start : byte >= start && byte < next_start)
  }'
}

corrupt=0
torn=0
lost_old=0
lost_max=0
kills=0
for ((k = 1; k <= KILLS; k++)); do
  start_reader
  start="$SHOWN"
  # The page takes the keys once it is loaded and has been clicked.
  sleep 2
  w="$(xdotool search --onlyvisible --pid "$APPPID" 2>/dev/null | head -1)"
  xdotool windowactivate --sync "$w" >/dev/null 2>&1 || true
  eval "$(xdotool getwindowgeometry --shell "$w")"
  xdotool mousemove $((X + WIDTH * 2 / 3)) $((Y + HEIGHT / 2)) click 1
  sleep 0.5
  # Turns for a random 0.5–4 s, the chapters seen with the time they were seen.
  : > "$WORK/seen"
  until_ms=$(( $(now_ms) + 500 + RANDOM % 3500 ))
  while [ "$(now_ms)" -lt "$until_ms" ]; do
    xdotool key Right
    sleep "$TURN_PAUSE"
    c="$(shown_chapter)"
    [ -n "$c" ] && echo "$(now_ms) $c" >> "$WORK/seen"
  done
  killed_at=$(now_ms)
  kill -9 "$APPPID"
  wait "$APPPID" 2>/dev/null || true
  APPPID=""
  kills=$((k))
  # Corrupt files? Each is checked as one copy taken at once, and a corrupt one is kept
  # (kill-K-NAME in the current directory).
  for f in "$HOME_DIR/Config.ini" "$WORK/novel.vmcfg"; do
    snapshot="$WORK/snapshot"
    rm -f "$snapshot"
    cp "$f" "$snapshot" 2>/dev/null || true
    section=""
    [ "$f" = "$WORK/novel.vmcfg" ] && section="设定"
    if ! sound_ini "$snapshot" "$section"; then
      corrupt=$((corrupt + 1))
      echo "kill $k: $(basename "$f") is not a sound settings file (kept as kill-$k-$(basename "$f"))" >&2
      cp "$snapshot" "kill-$k-$(basename "$f")" 2>/dev/null || echo "kill $k: $(basename "$f") is missing" >&2
    fi
  done
  # The chapter and the byte, as one copy of the file.
  cp "$WORK/novel.vmcfg" "$WORK/placed" 2>/dev/null || true
  item="$(setting "$WORK/placed" 阅读位置)"
  byte="$(setting "$WORK/placed" 阅读字节)"
  if [ -n "$item" ] && [ -n "$byte" ] && ! byte_in_chapter "$item" "$byte"; then
    torn=$((torn + 1))
    echo "kill $k: 阅读位置=$item but 阅读字节=$byte lies outside that chapter (kept as kill-$k-torn)" >&2
    cp "$WORK/placed" "kill-$k-torn" 2>/dev/null || true
  fi
  if [ "$RETURNS" = 0 ]; then
    [ -n "${VERBOSE:-}" ] && echo "kill $k: started at $start, stored $item/$byte" >&2
    continue
  fi
  # The chapter that must survive: the newest one seen at least the write-behind delay before
  # the kill; the furthest one seen at all.
  must="$(awk -v t=$((killed_at - WRITE_BEHIND_MS)) '$1 <= t { c = $2 } END { print c + 0 }' "$WORK/seen")"
  furthest="$(awk '{ if ($2 > c) c = $2 } END { print c + 0 }' "$WORK/seen")"
  # Where the next start returns to.
  start_reader
  # The start itself may have been seen as a chapter; it is where the reader came back.
  sleep 0.3
  back="$(shown_chapter)"
  kill "$APPPID"
  wait "$APPPID" 2>/dev/null || true
  APPPID=""
  if [ "$back" -lt "$must" ]; then
    lost_old=$((lost_old + 1))
    echo "kill $k: came back to chapter $back, chapter $must was shown more than ${WRITE_BEHIND_MS} ms before the kill" >&2
  fi
  [ -n "${VERBOSE:-}" ] && echo "kill $k: started at $start, turned to $furthest, kept $must, came back to $back" >&2
  lost=$(( furthest > back ? furthest - back : 0 ))
  [ "$lost" -gt "$lost_max" ] && lost_max=$lost
done
echo "kills: $kills, corrupt settings files after them: $corrupt"
echo "torn places (阅读位置 and 阅读字节 disagree): $torn"
if [ "$RETURNS" != 0 ]; then
  echo "restarts that lost a chapter older than ${WRITE_BEHIND_MS} ms: $lost_old"
  echo "chapters of rapid turns lost at most: $lost_max"
fi
[ "$corrupt" -eq 0 ] && [ "$torn" -eq 0 ] && [ "$lost_old" -eq 0 ]
