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
BUILD="${SLIDEWELL_BUILD_DIR:-build}"
cmake --build "$BUILD" --target slidewell slidewell_image_bench -j2 >/dev/null
SLIDEWELL="$(pwd)/$BUILD/cli/slidewell"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/bench/slidewell_image_bench" make "$WORK" "$COUNT"
mkdir -p "$WORK/config"
export XDG_CONFIG_HOME="$WORK/config"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

run() { # name, command...
  name="$1"; shift
  : >"$WORK/times"; : >"$WORK/mems"
  i=0
  while [ "$i" -lt "$RUNS" ]; do
    /usr/bin/time -f "%e %M" -o "$WORK/one" "$@" >/dev/null 2>"$WORK/err" || { cat "$WORK/err"; exit 1; }
    awk '{ print $1 }' "$WORK/one" >>"$WORK/times"
    awk '{ print $2 }' "$WORK/one" >>"$WORK/mems"
    i=$((i + 1))
  done
  t=$(median <"$WORK/times"); m=$(median <"$WORK/mems")
  echo "$name $t $m" | awk -v n="$COUNT" \
    '{ printf "%-22s %7.2f s  %6.1f ms per picture  peak %6.1f MB\n", $1, $2, $2 * 1000 / n, $3 / 1024 }'
}

echo "$COUNT pictures 960 x 720 -> 640 x 480 movie, quality 90, median of $RUNS runs"
run slidewell "$SLIDEWELL" pictures -o "$WORK/ours.swf" --set JpgQlt=90 --set Width=640 --set Height=480 \
  --set SharpFont=0 "$WORK"/slides/*.bmp
run ffmpeg ffmpeg -y -loglevel error -framerate 15 -pattern_type glob -i "$WORK/slides/*.bmp" \
  -vf scale=640:480 -c:v mjpeg -q:v 3 -f swf "$WORK/ffmpeg.swf"
run cjpeg-floor sh -c 'for f in "$@"; do "$0" -quality 90 -outfile "${f%.bmp}.jpg" "$f"; done' cjpeg \
  "$WORK"/sized/*.bmp
