#!/bin/sh
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# (or $SLIDEWELL_ASAN_DIR) and runs every test but the browser-driven player
# tests and the crash-report tests, the real-engine tests and the fuzz replays
# included.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
BUILD="${SLIDEWELL_ASAN_DIR:-build-asan}"
# The build runs sanitized tools too (the test decks are made through the engine).
# Tests make allocations fail on purpose with sizes no allocator grants.
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The programs the tests run write to standard error, which tests read: the
# list of suppressions used is left out of it.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLIDEWELL_SANITIZE=ON -DSLIDEWELL_WERROR=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
cd "$BUILD"
# The crash-report tests fault on purpose to try our own fault handlers, which
# the sanitizers replace with theirs; they run in the plain build.
ctest --output-on-failure -j"$(nproc)" -LE player -E '^(CrashReporter\.|Crashes/CrashReportTest\.)' "$@"
