#!/usr/bin/env bash
# Builds Tylo and runs every test: the whole suite under Xvfb with Mesa.
# Called by the README's test command (and so by CI) after the packages are in.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
runtime=$(mktemp -d)   # mktemp -d makes it 0700, as Qt wants
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
export QT_QPA_PLATFORM=xcb
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
echo "== tests"
"${xvfb[@]}" ctest --test-dir build --output-on-failure -j "$jobs"
