#!/bin/sh
# Shows the desktop program's windows on a virtual display and saves
# pictures of them into <build>/screenshots (not part of the repository).
# Usage: tests/app/screenshots.sh [build-dir]
set -eu
cd "$(dirname "$0")/../.."
BUILD="${1:-${SLIDEWELL_BUILD_DIR:-build}}"
cmake --build "$BUILD" -j2 --target quillant_screenshot_tour Quillant >/dev/null
OUT="$BUILD/screenshots"
mkdir -p "$OUT"
# With the test deck the progress window shows during a real conversion.
DECK="$BUILD/tests/export/fixtures/main.ppt"
cmake --build "$BUILD" -j2 --target export_fixtures >/dev/null
xvfb-run -a -s "-screen 0 1400x900x24" "$BUILD/tests/app/quillant_screenshot_tour" "$OUT" "$DECK"
