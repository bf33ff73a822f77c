#!/bin/sh
# Installs the build into a fresh prefix and runs the installed programs'
# pieces from another folder: help, manual pages, desktop entry, a conversion,
# and the crash report of a user who cannot write beside the program.
#   check-install.sh BUILD_DIR DECK.ppt
set -eu
BUILD="$1"
DECK="$2"
WORK="$(mktemp -d)"
trap 'chmod -R u+w "$WORK"; rm -rf "$WORK"' EXIT
cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null

for f in bin/slidewell bin/Quillant share/slidewell/Quillant.chm share/slidewell/help/index.html share/applications/quillant.desktop \
         share/icons/hicolor/128x128/apps/quillant.png share/man/man1/slidewell.1 share/man/man1/Quillant.1 \
         share/slidewell/ruffle/ruffle.js share/slidewell/ruffle/LICENSE_MIT share/slidewell/ruffle/LICENSE_APACHE; do
  [ -f "$WORK/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -q '^Exec=Quillant$' "$WORK/prefix/share/applications/quillant.desktop"
# Both programs draw pages side by side: they export the font face lock's
# FreeType entry points, so that the libraries reach them.
for program in slidewell Quillant; do
  for symbol in FT_New_Face FT_New_Memory_Face FT_Open_Face FT_Done_Face; do
    nm -D --defined-only "$WORK/prefix/bin/$program" | grep -q " T $symbol\$" ||
      { echo "$program does not export $symbol"; exit 1; }
  done
done
# The manual pages are valid roff and explain the options.
MANWIDTH=100 man -l "$WORK/prefix/share/man/man1/slidewell.1" 2>"$WORK/man.err" | grep -q 'ShowNav'
[ ! -s "$WORK/man.err" ] || { cat "$WORK/man.err"; exit 1; }

mkdir "$WORK/elsewhere" "$WORK/out"
cp "$DECK" "$WORK/elsewhere/deck.ppt"
cd "$WORK/elsewhere"
HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" "$WORK/prefix/bin/slidewell" --help | grep -q convert
HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" "$WORK/prefix/bin/slidewell" convert --set WebPlayer=1 \
  -o "$WORK/out" deck.ppt
[ -s "$WORK/out/deck.swf" ] && [ -s "$WORK/out/deck.htm" ] && [ -s "$WORK/out/ruffle/ruffle.js" ] ||
  { ls -lR "$WORK/out"; exit 1; }

# The sanitizers put their own fault handlers in place of ours (and refuse
# a preloaded library ahead of their runtime): the crash is tried in the plain
# build only, as the crash tests are.
if ! grep -q '^SLIDEWELL_SANITIZE:BOOL=ON' "$BUILD/CMakeCache.txt"; then
  # The preloaded library makes the first write to standard error fault (the
  # usage text of a bare "slidewell"). The installed program's folder is not
  # the user's to write: root's, when the tests run as root, else made read-only.
  cp "$BUILD/tests/crash/libcrash_stderr_preload.so" "$WORK/crash.so"
  mkdir "$WORK/user"
  AS_USER=""
  if [ "$(id -u)" = 0 ]; then
    chmod 755 "$WORK"
    chown 65534:65534 "$WORK/user"
    AS_USER="setpriv --reuid=65534 --regid=65534 --clear-groups"
  else
    chmod a-w "$WORK/prefix/bin"
  fi
  status=0
  (cd "$WORK/user" && $AS_USER env -u XDG_STATE_HOME HOME="$WORK/user" LD_PRELOAD="$WORK/crash.so" \
    "$WORK/prefix/bin/slidewell") 2>"$WORK/crash.err" || status=$?
  REPORT="$WORK/user/.local/state/slidewell/slidewell.RPT"
  [ "$status" -eq 139 ] || { echo "crash ended with status $status"; cat "$WORK/crash.err"; exit 1; }
  [ ! -e "$WORK/prefix/bin/slidewell.RPT" ] || { echo "report beside the installed program"; exit 1; }
  grep -q "^Exception code: C0000005 ACCESS_VIOLATION" "$REPORT" || { echo "no report in $REPORT"; exit 1; }
  grep -qxF "Crash report written to $REPORT" "$WORK/crash.err" || { echo "not told where:"; cat "$WORK/crash.err"; exit 1; }
fi
echo "installed programs work from $WORK/elsewhere"
