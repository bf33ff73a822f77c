#!/bin/sh
# Vector slides against pictures, side by side in one run: a 30-slide text
# deck of our own and the feature deck, each converted both ways. Prints the
# median time, time per slide and peak memory of RUNS runs (default 3) and
# the movies' bytes.
#
#   bench/vector_bench.sh [runs]
set -eu
cd "$(dirname "$0")/.."
RUNS="${1:-3}"
. bench/measure.sh
bench_prepare slidewell
bench/make-export-deck.sh "$WORK" >/dev/null
BEFORE_EACH='rm -rf "$WORK/out"'

for deck in "$WORK/bench30.ppt" tests/player/fixtures/vector.fodp; do
  deckname=$(basename "${deck%.*}")
  slides=$([ "$deckname" = bench30 ] && echo 30 || echo 4)
  echo "$deckname: $slides slides at 640 x 480, median of $RUNS runs"
  measure pictures "$slides" slide "$SLIDEWELL" convert --set OpenDest=0 --no-html -o "$WORK/out" "$deck"
  pictures=$(stat -c %s "$WORK/out/$deckname.swf")
  measure vector "$slides" slide "$SLIDEWELL" convert --set OpenDest=0 --no-html --vector -o "$WORK/out" "$deck"
  vector=$(stat -c %s "$WORK/out/$deckname.swf")
  echo "movie bytes: pictures $pictures, vector $vector ($(awk -v a="$vector" -v b="$pictures" 'BEGIN { printf "%.2f", a / b }')x)"
done
