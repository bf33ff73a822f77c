#!/bin/sh
# Installs everything Slidewell needs to build, run and test on Debian 12.
# Safe to run again; does nothing that is already done.
set -eu
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

PACKAGES="
  cmake g++ make pkg-config git
  libgtest-dev libgmock-dev
  libjpeg62-turbo-dev libjpeg-turbo-progs
  libcairo2-dev fonts-dejavu-core fonts-liberation2 fontconfig
  fonts-crosextra-carlito fonts-crosextra-caladea fonts-noto-cjk
  qt6-base-dev qt6-base-dev-tools
  libreoffice-impress libreoffice-dev libpoppler-glib-dev libpoppler-private-dev libfreetype-dev zlib1g-dev
  chromium xvfb xauth
  fp-utils
  clang libclang-rt-14-dev
  imagemagick ffmpeg
  python3 python3-yaml
  curl ca-certificates
"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
# Node.js with npm, from Debian unless a newer one is there already.
if ! command -v npm >/dev/null 2>&1; then
  missing="$missing nodejs npm"
fi
if [ -n "$missing" ]; then
  echo "setup: installing$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

# Pinned npm packages, each from its lock file: Ruffle's files that the pages
# carry (tools/ruffle), and the Flash runtimes and SWF parser the player tests
# drive (tests/player).
for dir in tools/ruffle tests/player; do
  if [ ! -d "$dir/node_modules" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules" ]; then
    (cd "$dir" && npm ci --no-audit --no-fund)
  fi
done
echo "setup: done"
