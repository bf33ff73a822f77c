#!/bin/sh
# Configures and builds Slidewell into build/ (or $SLIDEWELL_BUILD_DIR).
set -eu
cd "$(dirname "$0")/.."
BUILD="${SLIDEWELL_BUILD_DIR:-build}"
# SLIDEWELL_WERROR=ON (as CI sets it) makes compiler warnings errors.
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLIDEWELL_WERROR="${SLIDEWELL_WERROR:-OFF}" >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
