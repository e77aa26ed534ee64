#!/usr/bin/env bash
# Takes the manual's screenshots from the real program under Xvfb and writes
# them to docs/manual/images/ (commit them; the build makes the manual from
# them). Builds what it needs first. Usage: scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target tylo_screenshots
# The program reads WMM.COF from the current folder.
cd build/bin
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" ./tylo_screenshots "$root/docs/manual/images"
