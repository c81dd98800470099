#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test (the GUI tests under Xvfb).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
BUILD_DIR="${VELMORA_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/setup.sh"
cd "$BUILD_DIR"
# A failing test is run once more before the run counts as failed: one GUI test waits on the
# web engine and has been seen to time out about once in ten runs (see the project's issues).
ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2 "$@"
