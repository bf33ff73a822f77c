#!/bin/sh
# PixelRatio 2 beside 1 on a 30-slide deck: the movie's bytes, conversion
# time and peak memory, and how close Ruffle on a high-density screen (two
# device pixels a CSS pixel) draws the first slides to the engine's PDF page
# drawn at those pixels.
#
#   bench/density_bench.sh [runs]
set -eu
cd "$(dirname "$0")/.."
RUNS="${1:-5}"
. bench/measure.sh
bench_prepare slidewell export_bench slidewell_movie_layout
bench/make-export-deck.sh "$WORK" >/dev/null
DECK="$WORK/bench30.ppt"

for ratio in 1 2; do
  "$SLIDEWELL" convert --set OpenDest=0 --set GenHTML=0 --set Fade=0 --pixel-ratio "$ratio" \
    -o "$WORK/ratio$ratio" "$DECK" >/dev/null 2>&1
  echo "PixelRatio=$ratio: movie $(wc -c <"$WORK/ratio$ratio/bench30.swf") bytes"
done
BEFORE_EACH='rm -rf "$WORK/out"'
measure ratio-1 30 slide "$SLIDEWELL" convert --set OpenDest=0 -o "$WORK/out" "$DECK"
measure ratio-2 30 slide "$SLIDEWELL" convert --set OpenDest=0 --pixel-ratio 2 -o "$WORK/out" "$DECK"

# The yardstick: LibreOffice's own PDF of the deck, drawn at the device's pixels.
soffice "-env:UserInstallation=file://$WORK/profile" --headless --convert-to pdf --outdir "$WORK" "$DECK" \
  >/dev/null 2>&1
for page in 1 2 3; do
  "$BUILD/bench/export_bench" --draw "$WORK/bench30.pdf" "$page" 1280 960 "$WORK/page$page.ppm"
done
SLIDEWELL_BINARY_DIR="$(cd "$BUILD" && pwd)" node bench/density_bench.mjs "$WORK" 3
