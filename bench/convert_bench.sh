#!/bin/sh
# A 30-slide deck converted with default settings, side by side with the
# engine alone exporting the same slides (soffice's own PDF conversion, each
# run with a fresh profile as ours has). Prints median time, time per slide
# and peak memory (the largest process: the engine) of RUNS runs (default 5).
#
#   bench/convert_bench.sh [runs]
# SLIDEWELL_PEER=OTHER/cli/slidewell adds another build's figures beside ours.
set -eu
cd "$(dirname "$0")/.."
RUNS="${1:-5}"
. bench/measure.sh
bench_prepare slidewell
bench/make-export-deck.sh "$WORK" >/dev/null
DECK="$WORK/bench30.ppt"

echo "30 slides at 640 x 480, default settings, median of $RUNS runs"
BEFORE_EACH='rm -rf "$WORK/profile" "$WORK/out"'
measure_both slidewell 30 slide convert --set OpenDest=0 -o "$WORK/out" "$DECK"
measure soffice-pdf 30 slide soffice "-env:UserInstallation=file://$WORK/profile" --headless --convert-to pdf --outdir "$WORK/out" "$DECK"

# The cost of one more slide is the difference to a one-slide deck over 29;
# the frame size's cost, 2048 x 1536 beside the line above.
bench/make-export-deck.sh "$WORK" 1 bench1 >/dev/null
echo "one slide, and 30 slides at 2048 x 1536"
measure_both slidewell-1 1 slide convert --set OpenDest=0 -o "$WORK/out" "$WORK/bench1.ppt"
measure_both slidewell-2048 30 slide convert --set OpenDest=0 --width 2048 --height 1536 -o "$WORK/out" "$DECK"
