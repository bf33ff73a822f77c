#!/bin/sh
# A 30-slide deck converted with default settings, side by side with the
# engine alone exporting the same slides (soffice's own PDF conversion, each
# run with a fresh profile as ours has). Prints median time, time per slide
# and peak memory of RUNS runs (default 5).
#
#   bench/convert_bench.sh [runs]
set -eu
cd "$(dirname "$0")/.."
RUNS="${1:-5}"
BUILD="${SLIDEWELL_BUILD_DIR:-build}"
cmake --build "$BUILD" --target slidewell -j2 >/dev/null
SLIDEWELL="$(pwd)/$BUILD/cli/slidewell"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
bench/make-export-deck.sh "$WORK" >/dev/null
DECK="$WORK/bench30.ppt"
mkdir -p "$WORK/config"
export XDG_CONFIG_HOME="$WORK/config"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

run() { # name, command...
  name="$1"; shift
  : >"$WORK/times"; : >"$WORK/mems"
  i=0
  while [ "$i" -lt "$RUNS" ]; do
    rm -rf "$WORK/profile" "$WORK/out"
    /usr/bin/time -f "%e %M" -o "$WORK/one" "$@" >/dev/null 2>"$WORK/err" || { cat "$WORK/err"; exit 1; }
    awk '{ print $1 }' "$WORK/one" >>"$WORK/times"
    awk '{ print $2 }' "$WORK/one" >>"$WORK/mems"
    i=$((i + 1))
  done
  t=$(median <"$WORK/times"); m=$(median <"$WORK/mems")
  echo "$name $t $m" | awk '{ printf "%-16s %7.2f s  %6.0f ms per slide  peak %6.1f MB\n", $1, $2, $2 * 1000 / 30, $3 / 1024 }'
}

echo "30 slides at 640 x 480, default settings, median of $RUNS runs"
run slidewell "$SLIDEWELL" convert --set OpenDest=0 -o "$WORK/out" "$DECK"
run soffice-pdf soffice "-env:UserInstallation=file://$WORK/profile" --headless --convert-to pdf --outdir "$WORK/out" "$DECK"
