#!/bin/sh
# Builds the Debian package from the build folder and checks what it holds and
# what it depends on. Installs nothing.
#   check-deb.sh BUILD_DIR
set -eu
BUILD="$(cd "$1" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK" >/dev/null
DEB="$(ls "$WORK"/slidewell_*.deb)"
dpkg-deb -c "$DEB" | awk '{print $6}' > files
for f in ./usr/bin/slidewell ./usr/bin/Quillant ./usr/share/slidewell/Quillant.chm ./usr/share/slidewell/help/index.html \
         ./usr/share/applications/quillant.desktop ./usr/share/icons/hicolor/128x128/apps/quillant.png \
         ./usr/share/man/man1/slidewell.1 ./usr/share/man/man1/Quillant.1 ./usr/share/slidewell/ruffle/ruffle.js \
         ./usr/share/slidewell/ruffle/LICENSE_MIT ./usr/share/slidewell/ruffle/LICENSE_APACHE; do
  grep -qx "$f" files || { echo "missing from the package: $f"; cat files; exit 1; }
done
if grep -q '^\./usr/\(include\|lib\)' files || grep -qi 'test' files; then
  echo "the package holds build or test files:"; grep '^\./usr/\(include\|lib\)\|test' files; exit 1
fi
DEPENDS="$(dpkg-deb -f "$DEB" Depends)"
for p in libreoffice-impress libqt6widgets6 libjpeg62-turbo libcairo2 libpoppler126 fonts-crosextra-carlito fonts-noto-cjk; do
  echo "$DEPENDS" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$p" || { echo "no dependency on $p: $DEPENDS"; exit 1; }
done
# The engine's bridge libraries are found where LibreOffice keeps them.
dpkg-deb -x "$DEB" root
for bin in usr/bin/slidewell usr/bin/Quillant; do
  readelf -d "root/$bin" | grep -q 'RUNPATH.*libreoffice/program' || { echo "$bin cannot find the engine's libraries"; exit 1; }
done
echo "package $(basename "$DEB") checked"
