#!/bin/sh
# Builds the image fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a given time, one after the
# other, starting from the seed inputs of the normal build.
#
#   tools/fuzz.sh [seconds per target] [target ...]     targets: bmp jpeg metafile project
#
# Findings (crashes, leaks, timeouts, inputs slower than their time budget)
# land in $OUT/artifacts/<target>/; the growing corpus stays in
# $OUT/corpus/<target>/ for the next run. Afterwards the normal build's replay
# of each corpus names its slowest input.
set -eu
cd "$(dirname "$0")/.."
EACH="${1:-60}"
[ $# -gt 0 ] && shift
TARGETS="${*:-bmp jpeg metafile project}"
BUILD="${SLIDEWELL_BUILD_DIR:-build}"
OUT="${SLIDEWELL_FUZZ_DIR:-build-fuzz}"

# The seeds, the list of sources and the replay programs come from the normal build.
if [ ! -d "$BUILD" ]; then tools/build.sh; fi
cmake --build "$BUILD" --target slidewell_fuzz_seeds -j2 >/dev/null
SEEDS="$BUILD/tests/image/fuzz-seeds"
. "$BUILD/tests/image/fuzz-sources.sh"

CXX="${CXX_FUZZ:-clang++}"
COMMON="-std=c++20 -g -O1 -fno-omit-frame-pointer -DSLIDEWELL_FUZZ_TIME_BUDGET -I. -Ibase/include -Isettings/include -Iimage/include $(pkg-config --cflags cairo)"
SAN="address,undefined"
mkdir -p "$OUT/obj"
objs=""
for src in $FUZZ_SOURCES; do
  obj="$OUT/obj/$(basename "$(dirname "$src")")_$(basename "$src" .cpp).o"
  nice -n 10 $CXX $COMMON -fsanitize=fuzzer-no-link,$SAN -fno-sanitize-recover=undefined -c "$src" -o "$obj"
  objs="$objs $obj"
done

status=0
for t in $TARGETS; do
  case "$t" in
    bmp) src=tests/image/fuzz/BmpFuzz.cpp ;;
    jpeg) src=tests/image/fuzz/JpegFuzz.cpp ;;
    metafile) src=tests/image/fuzz/MetafileFuzz.cpp ;;
    project) src=tests/image/fuzz/ProjectFileFuzz.cpp ;;
    *) echo "fuzz: unknown target $t" >&2; exit 2 ;;
  esac
  bin="$OUT/fuzz_$t"
  nice -n 10 $CXX $COMMON -fsanitize=fuzzer,$SAN -fno-sanitize-recover=undefined "$src" $objs \
    -ljpeg $(pkg-config --libs cairo) -o "$bin"
  mkdir -p "$OUT/corpus/$t" "$OUT/artifacts/$t"
  cp -n "$SEEDS/$t"/* "$OUT/corpus/$t/" 2>/dev/null || true
  echo "fuzz: $t for ${EACH}s (log $OUT/$t.log)"
  # -timeout catches hangs; the targets abort on an input slower than its own budget.
  if ! UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$PWD/tests/image/fuzz/lsan.supp nice -n 10 "$bin" -max_total_time="$EACH" -timeout=10 -max_len=65536 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$OUT/artifacts/$t/" "$OUT/corpus/$t" >"$OUT/$t.log" 2>&1; then
    echo "fuzz: $t found something, see $OUT/$t.log" >&2
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|cov: .*ft:" "$OUT/$t.log" | tail -3
  cmake --build "$BUILD" --target "image_fuzz_replay_$t" -j2 >/dev/null
  "$BUILD/tests/image/image_fuzz_replay_$t" "$OUT/corpus/$t" | tail -1
done
exit $status
