#!/usr/bin/env bash
# Renders the PNG sizes of the program icon (resources/icons/velmoratxt.svg) and of the
# toolbar pictures (resources/icons/toolbar/*.svg); needs librsvg2-bin.
# The PNGs are committed; run this again after changing the SVG.
set -euo pipefail
DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/../resources/icons" && pwd)"
for size in 16 32 48; do
  rsvg-convert -w "$size" -h "$size" "$DIR/velmoratxt.svg" -o "$DIR/velmoratxt-$size.png"
done
# The toolbar's pictures, crisp at 1x and 2x.
for svg in "$DIR"/toolbar/*.svg; do
  rsvg-convert -w 16 -h 16 "$svg" -o "${svg%.svg}.png"
  rsvg-convert -w 32 -h 32 "$svg" -o "${svg%.svg}@2x.png"
done
