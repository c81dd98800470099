#!/usr/bin/env bash
# Fuzzes the targets of tests/fuzz for SECONDS each (every target when none is named):
#   scripts/fuzz.sh [-j JOBS] SECONDS [TARGET ...]
# The targets are built in a build of their own (build-fuzz/, or $VELMORA_FUZZ_BUILD_DIR) with
# g++'s coverage and comparison recording, AddressSanitizer and UndefinedBehaviorSanitizer.
# JOBS runs of each target (1 when not given) share one corpus, build-fuzz/fuzz/corpus/TARGET:
# inputs that reach new code are kept there and start the next run, and the corpus is
# minimised after each run. An input that fails a check or crashes is kept in
# build-fuzz/fuzz/findings/TARGET, beside its smallest form (*.min) that still fails.
# Exit status: 0 when nothing was found, 1 on a finding, 2 on bad usage or a failed build.
#
# Why not libFuzzer or AFL++: clang cannot build the tree (its string literals are GB18030,
# which clang's -fexec-charset does not take), and Debian 12's AFL++ GCC plugin refuses this
# g++ ("GCC and plugin have incompatible versions"); tests/fuzz/fuzz_driver.cpp is the engine.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${VELMORA_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
ALL_TARGETS=(text ini tree render markup encoding suggestion dialogs)

usage() {
  echo "usage: scripts/fuzz.sh [-j JOBS] SECONDS [${ALL_TARGETS[*]}]..." >&2
  exit 2
}
JOBS=1
if [ "${1:-}" = "-j" ]; then
  [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage
  JOBS="$2"
  shift 2
fi
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then usage; fi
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
  target="$BUILD_DIR/fuzz_$t"
  corpus="$BUILD_DIR/fuzz/corpus/$t"
  findings="$BUILD_DIR/fuzz/findings/$t"
  mkdir -p "$corpus"
  rm -rf "$findings"
  mkdir -p "$findings"
  pids=()
  for ((job = 1; job <= JOBS; job++)); do
    "$target" --fuzz "$SECONDS_EACH" "$corpus" "$findings" "$ROOT/tests/fuzz/corpus/$t" \
      >"$BUILD_DIR/fuzz/$t.$job.out" 2>"$BUILD_DIR/fuzz/$t.$job.log" &
    pids+=($!)
  done
  rc=0
  for pid in "${pids[@]}"; do wait "$pid" || rc=$?; done
  if [ $rc -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
    echo "$t: FINDING (exit status $rc); inputs kept in $findings, logs in $BUILD_DIR/fuzz/$t.*.log"
    for finding in "$findings"/*; do
      [ -f "$finding" ] || continue
      "$target" --shrink "$finding" "$finding.min" >/dev/null 2>&1 &&
        echo "  smallest form: $finding.min ($(stat -c %s "$finding.min") bytes)"
    done
    echo "  replay: $target $findings/*"
    tail -n 20 "$BUILD_DIR/fuzz/$t.1.log" | sed 's/^/  /'
    status=1
  else
    minimised="$("$target" --minimise "$corpus" 2>/dev/null)"
    for ((job = 1; job <= JOBS; job++)); do
      echo "$t${JOBS:+ (run $job of $JOBS)}: $(cat "$BUILD_DIR/fuzz/$t.$job.out")"
    done
    echo "$t: corpus $minimised"
  fi
done
exit $status
