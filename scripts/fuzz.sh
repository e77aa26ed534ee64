#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and either replays the committed corpora (CI: seconds) or fuzzes.
#   scripts/fuzz.sh replay              every input of fuzz/corpus/<target> once
#   scripts/fuzz.sh run <target> [args] fuzz <target> (coefficients, shdf,
#                                       solutions, profile); new inputs go to
#                                       fuzz/out/<target>, libFuzzer args follow
set -euo pipefail
cd "$(dirname "$0")/.."

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTYLO_FUZZ=ON -DTYLO_BUILD_GUI=OFF -DTYLO_BUILD_TESTS=OFF -DTYLO_BUILD_BENCH=OFF \
  -DTYLO_SANITIZE=address,undefined -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build-fuzz -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
case "${1:-replay}" in
  replay)
    for t in coefficients shdf solutions profile; do
      echo "-- $t"
      build-fuzz/bin/fuzz_$t -runs=0 -artifact_prefix=build-fuzz/ fuzz/corpus/$t
    done ;;
  run)
    t=$2; shift 2
    mkdir -p fuzz/out/$t
    build-fuzz/bin/fuzz_$t -artifact_prefix=fuzz/out/$t- -max_len=8192 "$@" fuzz/out/$t fuzz/corpus/$t ;;
  *) echo "usage: $0 replay | run <target> [libFuzzer args]" >&2; exit 2 ;;
esac
