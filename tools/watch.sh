#!/bin/sh
# Plays converted movies in a browser without a Flash plug-in: serves a
# folder of movies and pages on http://127.0.0.1:8000/ with Ruffle, a Flash
# Player written in Rust: the copy the build keeps for the pages' web player
# (WebPlayer=1). Pages written without it get its script on the way out.
#
#   tools/watch.sh FOLDER [PORT]
set -eu
cd "$(dirname "$0")/.."
DIR=$(cd "${1:?usage: tools/watch.sh FOLDER [PORT]}" && pwd)
PORT="${2:-8000}"
RUFFLE="$(pwd)/${SLIDEWELL_BUILD_DIR:-build}/share/slidewell/ruffle"
[ -f "$RUFFLE/ruffle.js" ] || { echo "Ruffle is missing: run tools/setup.sh and tools/build.sh first" >&2; exit 1; }

SERVE=$(mktemp -d)
trap 'rm -rf "$SERVE"' EXIT INT TERM
ln -s "$RUFFLE" "$SERVE/ruffle"
for f in "$DIR"/*; do
  case "$f" in
    */ruffle) ;;
    *.htm) if grep -q 'ruffle/ruffle.js' "$f"; then ln -s "$f" "$SERVE/$(basename "$f")"
           else sed 's|<HEAD>|<HEAD><script src="ruffle/ruffle.js"></script>|' "$f" >"$SERVE/$(basename "$f")"; fi ;;
    *) ln -s "$f" "$SERVE/$(basename "$f")" ;;
  esac
done
echo "Open http://127.0.0.1:$PORT/ in a browser (Ctrl-C ends)."
python3 -m http.server --bind 127.0.0.1 "$PORT" --directory "$SERVE"
