#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test (the GUI tests under Xvfb),
# the layering and formatting checks included.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
BUILD_DIR="${VELMORA_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/setup.sh"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" "$@"
