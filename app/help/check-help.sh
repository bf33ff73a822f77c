#!/bin/sh
# Checks that the compiled help file is a CHM file that names every page.
# Usage: check-help.sh Quillant.chm page...
set -eu
chm="$1"; shift
[ -f "$chm" ] || { echo "missing $chm"; exit 1; }
[ "$(head -c 4 "$chm")" = "ITSF" ] || { echo "$chm is not a compiled help file"; exit 1; }
for page in "$@"; do
  case "$page" in *.html)
    grep -q -a "/$page" "$chm" || { echo "$page is not in $chm"; exit 1; } ;;
  esac
done
echo "ok"
