#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the reader: ./run.sh [novel.txt]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh" --target velmoratxt
exec "${VELMORA_BUILD_DIR:-$ROOT/build}/velmoratxt" "$@"
