#!/bin/bash
# Runs a libFuzzer target for a bounded time: one built in the tree that
# runs the tests (a clang sanitizer tree, cmake/ZorTesting.cmake), or one
# that this script first builds with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer, every source of its libraries instrumented) in
# a build tree of its own.
#   run_libfuzzer.sh --built PROGRAM OUT_DIR SECONDS [LIBFUZZER_OPTION...]
#   run_libfuzzer.sh SOURCE_DIR BUILD_DIR SECONDS TARGET [LIBFUZZER_OPTION...]
# ZOR_LIBFUZZER_SECONDS, when set, takes the place of SECONDS.
# Each target keeps a corpus of its own in OUT_DIR (or BUILD_DIR); crashing
# inputs are left there as crash-*, leak-*, timeout-* or oom-*.
set -euo pipefail
if [ "$1" = --built ]; then
  program=$2
  out=$3
  secs=${ZOR_LIBFUZZER_SECONDS:-$4}
  target=$(basename "$program")
  shift 4
else
  src=$1
  out=$2
  secs=${ZOR_LIBFUZZER_SECONDS:-$3}
  target=$4
  shift 4
  program=$out/bin/$target
fi
corpus=$out/corpus-$target
mkdir -p "$out"
if [ -n "${src:-}" ] && ! cmake -S "$src" -B "$out" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOR_TESTS=OFF -DZOR_LIBFUZZER=ON \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
    "-DCMAKE_RUNTIME_OUTPUT_DIRECTORY=$out/bin" \
    "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link,address,undefined" \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >"$out/configure.log" 2>&1; then
  cat "$out/configure.log"
  exit 1
fi
[ -z "${src:-}" ] || cmake --build "$out" --target "$target" -j "${ZOR_JOBS:-4}"
mkdir -p "$corpus"
export ASAN_OPTIONS=detect_leaks=1
# Undefined behaviour is a finding, not a warning.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ZOR_FUZZ_SEED_DIR=$corpus
"$program" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=20 \
  -artifact_prefix="$out/" -print_final_stats=1 "$@" "$corpus"
