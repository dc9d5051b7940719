#!/bin/bash
# Builds a libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer, every source of its libraries instrumented) in a
# build tree of its own, and runs it for a bounded time.
#   run_libfuzzer.sh SOURCE_DIR BUILD_DIR SECONDS TARGET [LIBFUZZER_OPTION...]
# ZOR_LIBFUZZER_SECONDS, when set, takes the place of SECONDS.
# Each target of a tree keeps a corpus of its own there; crashing inputs are
# left in the tree as crash-*, leak-*, timeout-* or oom-*.
set -euo pipefail
src=$1
out=$2
secs=${ZOR_LIBFUZZER_SECONDS:-$3}
target=$4
shift 4
corpus=$out/corpus-$target
mkdir -p "$out"
if ! cmake -S "$src" -B "$out" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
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
cmake --build "$out" --target "$target" -j "${ZOR_JOBS:-4}"
mkdir -p "$corpus"
export ASAN_OPTIONS=detect_leaks=1
# Undefined behaviour is a finding, not a warning.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ZOR_FUZZ_SEED_DIR=$corpus
"$out/bin/$target" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=20 \
  -artifact_prefix="$out/" -print_final_stats=1 "$@" "$corpus"
