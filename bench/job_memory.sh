#!/bin/sh
# The memory one --jobs worker takes at its peak, for the default number of
# jobs (cli/include/cli/DefaultJobs.h): the whole process tree of
# `slidewell convert` (the program, each engine and its guard) sampled every
# 20 ms as the sum of proportional set sizes, so that libraries shared by
# the engines count once; --jobs 1 on one deck beside --jobs N on N copies.
#
#   bench/job_memory.sh [N]   (default 4; 30-slide decks from make-export-deck.sh)
set -eu
. "$(dirname "$0")/measure.sh"
bench_prepare slidewell
N="${1:-4}"
sh "$(dirname "$0")/make-export-deck.sh" "$WORK/decks" 30 >/dev/null 2>&1

# Sum of Pss (kB) of a process and all its descendants.
tree_pss() {
  pids="$1"; all=""
  while [ -n "$pids" ]; do
    all="$all $pids"; next=""
    for p in $pids; do next="$next $(cat /proc/$p/task/*/children 2>/dev/null || true)"; done
    pids=$(echo $next)
  done
  for p in $all; do awk '/^Pss:/ { print $2 }' /proc/$p/smaps_rollup 2>/dev/null; done | awk '{ s += $1 } END { print s + 0 }'
}

peak() {
  jobs="$1"; shift
  rm -rf "$WORK/out"
  "$SLIDEWELL" convert --jobs "$jobs" --set OpenDest=0 -o "$WORK/out" "$@" 2>/dev/null &
  pid=$!; top=0
  while kill -0 "$pid" 2>/dev/null; do
    now=$(tree_pss "$pid"); [ "$now" -le "$top" ] || top=$now
    sleep 0.02
  done
  wait "$pid"
  echo "$top"
}

decks=""
i=0
while [ "$i" -lt "$N" ]; do cp "$WORK/decks/bench30.ppt" "$WORK/decks/d$i.ppt"; decks="$decks $WORK/decks/d$i.ppt"; i=$((i + 1)); done
one=$(peak 1 "$WORK/decks/d0.ppt")
many=$(peak "$N" $decks)
echo "--jobs 1, one deck:       peak $((one / 1024)) MiB"
echo "--jobs $N, $N decks:        peak $((many / 1024)) MiB"
echo "each worker beyond the first: $(((many - one) / (N - 1) / 1024)) MiB"
