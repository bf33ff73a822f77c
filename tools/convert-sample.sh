#!/bin/sh
# The main job on a sample: installs what is missing, builds, makes the
# sample presentation from its OpenDocument source and converts it.
# Outputs land in build/sample/movies (or $SLIDEWELL_BUILD_DIR/sample/movies).
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
BUILD="${SLIDEWELL_BUILD_DIR:-build}"
SAMPLE="$(pwd)/$BUILD/sample"
mkdir -p "$SAMPLE"

# Our own flat OpenDocument source becomes a .ppt, with a throwaway profile
# so that a LibreOffice the user has open is never touched.
PROFILE=$(mktemp -d)
trap 'rm -rf "$PROFILE"' EXIT
soffice "-env:UserInstallation=file://$PROFILE" --headless --convert-to ppt --outdir "$SAMPLE" \
  tools/sample/Welcome.fodp >/dev/null

"$BUILD/cli/slidewell" convert --set OpenDest=0 -o "$SAMPLE/movies" "$SAMPLE/Welcome.ppt"

echo
echo "Movie: $SAMPLE/movies/Welcome.swf"
echo "Page:  $SAMPLE/movies/Welcome.htm"
echo "Watch it with any Flash player, or in a browser with Ruffle: tools/watch.sh $SAMPLE/movies"
