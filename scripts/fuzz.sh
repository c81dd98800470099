#!/usr/bin/env bash
# Fuzzes the targets of tests/fuzz for SECONDS each (every target when none is named):
#   scripts/fuzz.sh SECONDS [text|ini|tree|render ...]
# The targets are built in a build of their own (build-fuzz/, or $VELMORA_FUZZ_BUILD_DIR) with
# g++'s coverage recording, AddressSanitizer and UndefinedBehaviorSanitizer. Inputs that reach
# new code are kept in build-fuzz/fuzz/corpus/TARGET and start the next run; an input that
# fails a check or crashes is kept in build-fuzz/fuzz/findings/TARGET.
# Exit status: 0 when nothing was found, 1 on a finding, 2 on bad usage or a failed build.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${VELMORA_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
ALL_TARGETS=(text ini tree render)

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [${ALL_TARGETS[*]}]..." >&2
  exit 2
fi
SECONDS_EACH="$1"
shift
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=("${ALL_TARGETS[@]}")
for t in "${TARGETS[@]}"; do
  if [[ ! " ${ALL_TARGETS[*]} " =~ " $t " ]]; then
    echo "fuzz.sh: unknown target '$t' (targets: ${ALL_TARGETS[*]})" >&2
    exit 2
  fi
done

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  LAUNCHER=()
  if command -v ccache >/dev/null; then
    LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ_COVERAGE=ON \
    -DVELMORA_BUILD_GUI=OFF -DVELMORA_BUILD_BENCH=OFF "${LAUNCHER[@]}" >/dev/null || exit 2
fi
ninja -C "$BUILD_DIR" -j "${VELMORA_FUZZ_JOBS:-2}" "${TARGETS[@]/#/fuzz_}" >/dev/null || exit 2

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=0:symbolize=1"
export UBSAN_OPTIONS="abort_on_error=1:halt_on_error=1:print_stacktrace=1"
status=0
for t in "${TARGETS[@]}"; do
  corpus="$BUILD_DIR/fuzz/corpus/$t"
  findings="$BUILD_DIR/fuzz/findings/$t"
  mkdir -p "$corpus"
  rm -rf "$findings"
  mkdir -p "$findings"
  summary="$("$BUILD_DIR/fuzz_$t" --fuzz "$SECONDS_EACH" "$corpus" "$findings" "$ROOT/tests/fuzz/corpus/$t" \
    2>"$BUILD_DIR/fuzz/$t.log")"
  rc=$?
  if [ $rc -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
    echo "$t: FINDING (exit status $rc); input kept in $findings, log in $BUILD_DIR/fuzz/$t.log"
    echo "  replay: $BUILD_DIR/fuzz_$t $findings/*"
    tail -n 20 "$BUILD_DIR/fuzz/$t.log" | sed 's/^/  /'
    status=1
  else
    echo "$t: $summary"
  fi
done
exit $status
