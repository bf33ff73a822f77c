#!/bin/sh
# Builds the container image from the Debian package and runs the indexed
# Job's two parts locally with podman, on a list of copies of the sample.
#   tools/cluster.sh [SHARDS]
# Needs podman and the debian:12 base image (pulled if the registry answers).
set -eu
cd "$(dirname "$0")/.."
SHARDS="${1:-2}"
BUILD="${SLIDEWELL_BUILD_DIR:-build}"
IMAGE=localhost/slidewell:latest

if ! command -v podman >/dev/null 2>&1; then
  echo "cluster: podman is not installed (apt-get install podman); nothing was run." >&2
  exit 1
fi
if ! podman image exists docker.io/library/debian:12 && ! podman pull -q docker.io/library/debian:12 >/dev/null; then
  echo "cluster: the base image debian:12 is neither here nor reachable; nothing was run." >&2
  exit 1
fi

[ -x "$BUILD/cli/slidewell" ] || tools/build.sh
CONTEXT="$(mktemp -d)"
DATA="$(mktemp -d)"
trap 'rm -rf "$CONTEXT"' EXIT
(cd "$BUILD" && cpack -G DEB -B "$CONTEXT" >/dev/null)
cp tools/cluster/Containerfile "$CONTEXT/"
podman build -q -t "$IMAGE" "$CONTEXT"

# Four copies of the sample on the shared folder, and the list naming them.
mkdir -p "$DATA/in" "$DATA/out"
PROFILE="$(mktemp -d)"
soffice "-env:UserInstallation=file://$PROFILE" --headless --convert-to ppt --outdir "$DATA/in" \
  tools/sample/Welcome.fodp >/dev/null
rm -rf "$PROFILE"
: > "$DATA/list.txt"
for i in 1 2 3 4; do
  cp "$DATA/in/Welcome.ppt" "$DATA/in/deck$i.ppt"
  echo "/data/in/deck$i.ppt" >> "$DATA/list.txt"
done
chmod -R a+rwX "$DATA"

k=0
while [ "$k" -lt "$SHARDS" ]; do
  echo "cluster: part $k of $SHARDS"
  podman run --rm -v "$DATA:/data" --entrypoint bash "$IMAGE" -c \
    'mapfile -t decks < /data/list.txt; exec slidewell convert --shard "'"$k/$SHARDS"'" -o /data/out "${decks[@]}"'
  k=$((k + 1))
done
ls -l "$DATA/out"
echo "cluster: outputs in $DATA/out"
