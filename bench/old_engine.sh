#!/bin/bash
# Builds the zorsim of an earlier commit of this repository, for the
# benchmarks and checks that set an engine beside an earlier one:
#
#   bench/old_engine.sh COMMIT DIR
#
# The engine's sources of COMMIT go to DIR/src and are built in DIR/build
# (the default build type, as the current tree's, without debug
# information), once: a later call for the same commit reuses the program.
# Prints the program's path on standard output, progress on standard error;
# prints nothing (status 1) when the commit is not in the history at hand (a
# shallow clone, an exported tree) or its build fails.
set -uo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 COMMIT DIR" >&2
  exit 2
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BASE=$1
DIR=$2
PROGRAM=$DIR/build/engine/zorsim
if [ -x "$PROGRAM" ] && [ "$(cat "$DIR/commit" 2>/dev/null)" = "$BASE" ]; then
  echo "$PROGRAM"
  exit 0
fi
if ! git -C "$ROOT" cat-file -e "$BASE^{commit}" 2>/dev/null; then
  echo "== no commit $BASE in this history" >&2
  exit 1
fi
echo "== building the engine of $BASE in $DIR" >&2
rm -rf "$DIR"
mkdir -p "$DIR/src"
git -C "$ROOT" archive "$BASE" CMakeLists.txt cmake engine | tar -x -C "$DIR/src"
# Without debug information (the same code, in less compile time),
# and with the compiler cache in depend mode, as this tree's compiles are.
if cmake -S "$DIR/src" -B "$DIR/build" -G Ninja -DZOR_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$DIR/src/cmake/toolchain-native.cmake" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
    >"$DIR/configure.log" 2>&1 &&
  CCACHE_DEPEND=1 cmake --build "$DIR/build" --target zorsim -j "${ZOR_JOBS:-3}" >"$DIR/build.log" 2>&1; then
  echo "$BASE" >"$DIR/commit"
  echo "$PROGRAM"
  exit 0
fi
echo "   (build failed: see $DIR/*.log)" >&2
exit 1
