#!/usr/bin/env bash
# The Debian package built twice from one commit holds the same files: packs
# the given build (made from this checkout), builds the package again from a
# clone of the same commit at another path (the build folder where it lies
# beside this checkout), under another time zone, locale and umask, and
# compares the two packages' contents: every file's bytes, mode, owner and
# link target, and the control files.
#
# Usage: scripts/reproducible.sh <build folder>
# The checkout must hold no uncommitted change: the clone has only commits.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "reproducible: the checkout has uncommitted changes, which the clone would not have" >&2
    exit 1
fi
jobs=$(nproc)
work=$(mktemp -d /tmp/tylo-again-XXXXXX)
trap 'rm -rf "$work"' EXIT

echo "== the package of $build"
env -u SOURCE_DATE_EPOCH cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/one" >/dev/null
echo "== the same commit built again in $work"
git clone --quiet --no-hardlinks . "$work/tylo"
git -C "$work/tylo" checkout --quiet "$(git rev-parse HEAD)"
again=$work/tylo/$(realpath --relative-to=. "$build")
(
    umask 0077
    export TZ=Pacific/Kiritimati LC_ALL=de_DE.UTF-8
    unset SOURCE_DATE_EPOCH
    cmake -S "$work/tylo" -B "$again" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTYLO_BUILD_TESTS=OFF -DTYLO_BUILD_BENCH=OFF >/dev/null
    cmake --build "$again" -j "$jobs" >/dev/null
    cpack -G DEB --config "$again/CPackConfig.cmake" -B "$work/two" >/dev/null
)

echo "== the two packages compared"
for side in one two; do
    deb=$(ls "$work/$side"/tylo_*.deb)
    dpkg-deb -x "$deb" "$work/$side/files"
    dpkg-deb -e "$deb" "$work/$side/control"
    TZ=UTC dpkg-deb -c "$deb" | awk '{ print $1, $2, $3, $6, $7, $8 }' >"$work/$side/listing"
done
same=1
diff "$work/one/listing" "$work/two/listing" || same=
diff -r --no-dereference "$work/one/files" "$work/two/files" || same=
diff -r "$work/one/control" "$work/two/control" || same=
if [ -z "$same" ]; then
    echo "reproducible: the package built again differs" >&2
    exit 1
fi
echo "reproducible: the same package"
