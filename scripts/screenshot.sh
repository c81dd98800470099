#!/usr/bin/env bash
# Writes docs/screenshot.png: the main window with a novel's chapter tree, under Xvfb.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${VELMORA_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/setup.sh" --target velmora_gui_tests
mkdir -p "$ROOT/docs"
VELMORA_SCREENSHOT="$ROOT/docs/screenshot.png" xvfb-run -a -s "-screen 0 1024x768x24" \
  "$BUILD_DIR/velmora_gui_tests" --gtest_filter='Screenshot.*'
