#!/usr/bin/env bash
# Renders the program icon's PNG sizes from resources/icons/velmoratxt.svg (needs librsvg2-bin).
# The PNGs are committed; run this again after changing the SVG.
set -euo pipefail
DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/../resources/icons" && pwd)"
for size in 16 32 48; do
  rsvg-convert -w "$size" -h "$size" "$DIR/velmoratxt.svg" -o "$DIR/velmoratxt-$size.png"
done
