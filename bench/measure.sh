# Shared by the benchmark scripts (sourced): runs a command RUNS times with
# /usr/bin/time and prints the median time and peak memory.
#
#   bench_prepare TARGET...   builds the targets, sets BUILD, SLIDEWELL and WORK
#   measure NAME COUNT UNIT COMMAND...   e.g. measure slidewell 50 picture slidewell pictures ...
# measure needs WORK (a scratch folder) and RUNS; BEFORE_EACH, if set, runs before every run.
# With SLIDEWELL_PEER set to another build's slidewell, measure_both measures
# that program right after ours on the same input, in the same run.

# The build folder with TARGETs built, the program in it, and a scratch
# folder WORK, removed on exit, holding a settings store of its own.
bench_prepare() {
  BUILD="${SLIDEWELL_BUILD_DIR:-build}"
  cmake --build "$BUILD" --target "$@" -j2 >/dev/null
  SLIDEWELL="$(cd "$BUILD" && pwd)/cli/slidewell"
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  mkdir -p "$WORK/config"
  export XDG_CONFIG_HOME="$WORK/config"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

measure() {
  name="$1"; count="$2"; unit="$3"; shift 3
  : >"$WORK/times"; : >"$WORK/mems"
  i=0
  while [ "$i" -lt "$RUNS" ]; do
    [ -z "${BEFORE_EACH:-}" ] || eval "$BEFORE_EACH"
    /usr/bin/time -f "%e %M" -o "$WORK/one" "$@" >/dev/null 2>"$WORK/err" || { cat "$WORK/err"; exit 1; }
    awk '{ print $1 }' "$WORK/one" >>"$WORK/times"
    awk '{ print $2 }' "$WORK/one" >>"$WORK/mems"
    i=$((i + 1))
  done
  t=$(median <"$WORK/times"); m=$(median <"$WORK/mems")
  echo "$name $t $m" | awk -v n="$count" -v u="$unit" \
    '{ printf "%-16s %7.2f s  %7.1f ms per %s  peak %6.1f MB\n", $1, $2, $2 * 1000 / n, u, $3 / 1024 }'
}

# measure_both NAME COUNT UNIT ARGS...: ours, then SLIDEWELL_PEER's when set.
measure_both() {
  name="$1"; count="$2"; unit="$3"; shift 3
  measure "$name" "$count" "$unit" "$SLIDEWELL" "$@"
  [ -z "${SLIDEWELL_PEER:-}" ] || measure "$name-peer" "$count" "$unit" "$SLIDEWELL_PEER" "$@"
}
