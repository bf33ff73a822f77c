#!/bin/sh
# Plays converted movies in a browser without a Flash plug-in: serves a
# folder of movies and pages on http://127.0.0.1:8000/ with Ruffle, a Flash
# Player written in Rust (installed by tools/setup.sh for the player tests).
#
#   tools/watch.sh FOLDER [PORT]
set -eu
cd "$(dirname "$0")/.."
DIR=$(cd "${1:?usage: tools/watch.sh FOLDER [PORT]}" && pwd)
PORT="${2:-8000}"
RUFFLE="$(pwd)/tests/player/node_modules/@ruffle-rs/ruffle"
[ -f "$RUFFLE/ruffle.js" ] || { echo "Ruffle is missing: run tools/setup.sh first" >&2; exit 1; }

SERVE=$(mktemp -d)
trap 'rm -rf "$SERVE"' EXIT INT TERM
ln -s "$RUFFLE" "$SERVE/ruffle"
for f in "$DIR"/*; do
  case "$f" in
    *.htm) sed 's|<HEAD>|<HEAD><script src="ruffle/ruffle.js"></script>|' "$f" >"$SERVE/$(basename "$f")" ;;
    *) ln -s "$f" "$SERVE/$(basename "$f")" ;;
  esac
done
echo "Open http://127.0.0.1:$PORT/ in a browser (Ctrl-C ends)."
python3 -m http.server --bind 127.0.0.1 "$PORT" --directory "$SERVE"
