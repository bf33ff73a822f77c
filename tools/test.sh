#!/bin/sh
# Installs what is missing, builds, and runs every test.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
BUILD="${SLIDEWELL_BUILD_DIR:-build}"
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)" "$@"
