#!/bin/sh
# Quality per byte of 4:2:0 and 4:4:4 slide JPEGs on our own decks: the test
# and benchmark decks plus bench/chroma.fodp (coloured text, dotted lines),
# exported through LibreOffice as a conversion exports them.
#
#   bench/chroma_bench.sh [WIDTH HEIGHT [QUALITIES]]     (default 640 480 50,60,75,80,85,90,95)
set -eu
cd "$(dirname "$0")/.."
WIDTH="${1:-640}"
HEIGHT="${2:-480}"
QUALITIES="${3:-50,60,75,80,85,90,95}"
BUILD="${SLIDEWELL_BUILD_DIR:-build}"
cmake --build "$BUILD" --target export_bench jpeg_chroma_bench -j2 >/dev/null

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
bench/make-export-deck.sh "$WORK" >/dev/null
profile="$(mktemp -d)"
soffice -env:UserInstallation="file://$profile" --headless --norestore --convert-to ppt --outdir "$WORK" \
  bench/chroma.fodp tests/export/fixtures/main.fodp tests/export/fixtures/twelve.fodp tests/player/fixtures/deck.fodp \
  >/dev/null
rm -rf "$profile"

for deck in chroma main twelve deck bench30; do
  "$BUILD/bench/export_bench" --keep "$WORK/$deck" "$WORK/$deck.ppt" "$WIDTH" "$HEIGHT" >/dev/null
done
for deck in chroma main twelve deck bench30; do
  echo "== $deck at $WIDTH x $HEIGHT"
  "$BUILD/bench/jpeg_chroma_bench" "$QUALITIES" "$WORK/$deck"/*.bmp
done
echo "== all decks"
"$BUILD/bench/jpeg_chroma_bench" "$QUALITIES" "$WORK"/*/*.bmp
