#!/bin/sh
# A batch of ten 15-slide decks of our own, side by side: `slidewell convert`
# with one worker per processor, with --jobs 1 and with --jobs 2, against
# one `soffice --convert-to pdf` call on the same ten files with a fresh
# profile. Prints median time, time per deck and peak memory (the largest
# single process, the engine included) of RUNS runs (default 5).
#
#   bench/batch_bench.sh [runs]
# SLIDEWELL_PEER=OTHER/cli/slidewell adds another build's figures beside ours.
set -eu
cd "$(dirname "$0")/.."
RUNS="${1:-5}"
. bench/measure.sh
bench_prepare slidewell
NAMES="deck01 deck02 deck03 deck04 deck05 deck06 deck07 deck08 deck09 deck10"
# shellcheck disable=SC2086
bench/make-export-deck.sh "$WORK" 15 $NAMES >/dev/null 2>&1
DECKS=""
for name in $NAMES; do DECKS="$DECKS $WORK/$name.ppt"; done

echo "ten decks of 15 slides at 640 x 480, default settings, median of $RUNS runs"
BEFORE_EACH='rm -rf "$WORK/profile" "$WORK/out"'
# shellcheck disable=SC2086
measure_both slidewell 10 deck convert --set OpenDest=0 -o "$WORK/out" $DECKS
# shellcheck disable=SC2086
measure_both slidewell-j1 10 deck convert --jobs 1 --set OpenDest=0 -o "$WORK/out" $DECKS
# shellcheck disable=SC2086
measure_both slidewell-j2 10 deck convert --jobs 2 --set OpenDest=0 -o "$WORK/out" $DECKS
# shellcheck disable=SC2086
measure soffice-pdf 10 deck soffice "-env:UserInstallation=file://$WORK/profile" --headless --convert-to pdf --outdir "$WORK/out" $DECKS
