#!/bin/bash
# Builds the transport's libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer, every source of the library instrumented) in a
# build tree of its own, and runs it for a bounded time.
#   run_libfuzzer.sh SOURCE_DIR BUILD_DIR SECONDS [TARGET]
# Another target of the same tree (TARGET) keeps a corpus of its own.
set -euo pipefail
src=$1
out=$2
secs=${3:-30}
target=${4:-brisca_transport_libfuzzer}
corpus=$out/corpus
[ "$target" = brisca_transport_libfuzzer ] || corpus=$out/corpus-$target
mkdir -p "$out"
if ! cmake -S "$src" -B "$out" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOR_TESTS=OFF -DBRISCA_LIBFUZZER=ON \
    "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link,address,undefined" \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >"$out/configure.log" 2>&1; then
  cat "$out/configure.log"
  exit 1
fi
cmake --build "$out" --target "$target" -j "${ZOR_JOBS:-4}"
mkdir -p "$corpus"
export ASAN_OPTIONS=detect_leaks=1
export BRISCA_FUZZ_SEED_DIR=$corpus
"$out/ssh/$target" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=20 \
  -print_final_stats=1 "$corpus"
