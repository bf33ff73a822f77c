#!/bin/sh
# Slide picture benchmark, side by side with ImageMagick and cjpeg on the same
# files. Prints time per picture and peak memory of each whole run.
#
#   bench/image_bench.sh [pictures]        (default 40)
#
# ours:        load BMP, area-average 960 x 720 to 640 x 480, JPEG quality 90
# ImageMagick: convert (real binary, not a wrapper) resizing and writing JPEG
# ours/encode: load and encode pictures already at 640 x 480 (one process, and one per picture)
# cjpeg:       encode the same already-sized pictures (the floor for encoding)
set -eu
cd "$(dirname "$0")/.."
COUNT="${1:-40}"
BUILD="${SLIDEWELL_BUILD_DIR:-build}"
BENCH="$BUILD/bench/slidewell_image_bench"
IM="${IMAGEMAGICK_CONVERT:-/usr/bin/convert-im6.q16}"
CJPEG="${CJPEG:-cjpeg}"
cmake --build "$BUILD" --target slidewell_image_bench -j2 >/dev/null

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$BENCH" make "$WORK" "$COUNT"
mkdir -p "$WORK/out"

run() { # name, command...
  name="$1"; shift
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$WORK/mem" "$@" >/dev/null 2>"$WORK/err" || { cat "$WORK/err"; exit 1; }
  end=$(date +%s.%N)
  echo "$name $start $end $(cat "$WORK/mem")" | awk -v n="$COUNT" \
    '{ printf "%-28s %8.2f ms per picture   peak %6.1f MB\n", $1, ($3 - $2) * 1000 / n, $4 / 1024 }'
}

echo "$COUNT slide pictures, 960 x 720 -> 640 x 480, quality 90"
"$BENCH" steps "$WORK"/slides/*.bmp
run ours/prepare "$BENCH" prepare "$WORK/out" "$WORK"/slides/*.bmp
run imagemagick/convert sh -c 'for f in "$@"; do "$0" "$f" -resize 640x480 -quality 90 "${f%.bmp}.im.jpg"; done' "$IM" "$WORK"/slides/*.bmp
run ours/encode-sized "$BENCH" encode "$WORK/out" "$WORK"/sized/*.bmp
# One process per picture, as cjpeg needs: both pay the start-up of a process.
run ours/encode-per-process sh -c 'b="$0"; o="$1"; shift; for f in "$@"; do "$b" encode "$o" "$f"; done' "$BENCH" "$WORK/out" "$WORK"/sized/*.bmp
run cjpeg/encode-sized sh -c 'for f in "$@"; do "$0" -quality 90 -outfile "${f%.bmp}.cj.jpg" "$f"; done' "$CJPEG" "$WORK"/sized/*.bmp
