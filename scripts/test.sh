#!/usr/bin/env bash
# Builds Tylo and runs every test:
#   1. the normal build's whole suite under Xvfb with Mesa, with the Debian
#      package installed on this machine for real (CI runs as root on a
#      machine of its own);
#   2. the Debian package built again from the same commit, compared with
#      the normal build's (scripts/reproducible.sh);
#   3. the same suite again in a build with AddressSanitizer and
#      UndefinedBehaviorSanitizer;
#   4. the fuzz targets' corpora replayed (clang, sanitizers on).
# Called by the README's test command (and so by CI) after the packages are in.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

jobs=$(nproc)
runtime=$(mktemp -d)   # mktemp -d makes it 0700, as Qt wants
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
export QT_QPA_PLATFORM=xcb
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTYLO_TEST_PACKAGE_INSTALL=ON
cmake --build build -j "$jobs"
echo "== tests"
"${xvfb[@]}" ctest --test-dir build --output-on-failure -j "$jobs"

echo "== the package built again from the same commit"
if [ -z "$(git status --porcelain --untracked-files=no 2>/dev/null || echo no-checkout)" ]; then
    scripts/reproducible.sh build
else
    echo "(not checked: this is no git checkout, or it has uncommitted changes, which a clone lacks)"
fi

echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTYLO_SANITIZE=address,undefined \
  -DTYLO_BUILD_BENCH=OFF
# The generators the build runs (icon, manual) are sanitized too; their leaks
# are looked for in the tests, not at build time, where LeakSanitizer's exit
# check can crash on Qt's thread-local storage and stop the build.
ASAN_OPTIONS=detect_leaks=0 cmake --build build-asan -j "$jobs"
echo "== tests under the sanitizers"
# llvmpipe's rasteriser threads can still be ending when LeakSanitizer stops
# the process to look for leaks at exit, which now and then crashes its
# tracer: under the sanitizers Mesa renders on the calling thread.
LP_NUM_THREADS=0 \
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "${xvfb[@]}" ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzz corpora replayed"
scripts/fuzz.sh replay
