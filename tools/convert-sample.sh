#!/bin/sh
# The main job on a sample: installs what is missing, builds, and runs the
# converter. Until the conversion pipeline is in place this shows the
# options a conversion would use and the player configuration it would carry.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
BUILD="${SLIDEWELL_BUILD_DIR:-build}"
"$BUILD/cli/slidewell" settings
