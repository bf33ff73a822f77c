#!/bin/sh
# Movie from pictures, side by side on the same files:
#   slidewell pictures: 960 x 720 BMP slides into a 640 x 480 movie, quality 90
#   ffmpeg:             the same slides scaled to 640 x 480, MJPEG in its SWF muxer
#   cjpeg:              encoding the slides already sized (the floor)
# Each is run RUNS times (default 5); the median time and peak memory are printed.
#
#   bench/pictures_bench.sh [pictures] [runs]      (defaults 50 and 5)
set -eu
cd "$(dirname "$0")/.."
COUNT="${1:-50}"
RUNS="${2:-5}"
. bench/measure.sh
bench_prepare slidewell slidewell_image_bench
"$BUILD/bench/slidewell_image_bench" make "$WORK" "$COUNT"

echo "$COUNT pictures 960 x 720 -> 640 x 480 movie, quality 90, median of $RUNS runs"
measure slidewell "$COUNT" picture "$SLIDEWELL" pictures -o "$WORK/ours.swf" --set JpgQlt=90 --set Width=640 --set Height=480 \
  --set SharpFont=0 "$WORK"/slides/*.bmp
measure ffmpeg "$COUNT" picture ffmpeg -y -loglevel error -framerate 15 -pattern_type glob -i "$WORK/slides/*.bmp" \
  -vf scale=640:480 -c:v mjpeg -q:v 3 -f swf "$WORK/ffmpeg.swf"
measure cjpeg-floor "$COUNT" picture sh -c 'for f in "$@"; do "$0" -quality 90 -outfile "${f%.bmp}.jpg" "$f"; done' cjpeg \
  "$WORK"/sized/*.bmp
