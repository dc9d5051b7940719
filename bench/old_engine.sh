#!/bin/bash
# Builds the zorsim of an earlier commit of this repository, for the
# benchmarks and checks that set an engine beside an earlier one:
#
#   bench/old_engine.sh COMMIT DIR [CXXFLAGS]
#
# The engine's sources of COMMIT go to DIR/src and are built in DIR/build
# (the default build type, as the current tree's, without debug
# information), once: a later call for the same commit and flags reuses the
# program. COMMIT "." takes the engine's sources as they stand in this
# working tree instead (copied and built again at every call; the compiler
# cache makes an unchanged build quick). CXXFLAGS are added to the
# compiler's flags (for instance to keep both engines of a comparison off
# some of the processor's instructions the same way).
# Prints the program's path on standard output, progress on standard error;
# prints nothing (status 1) when the commit is not in the history at hand (a
# shallow clone, an exported tree) or its build fails.
set -uo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 COMMIT DIR [CXXFLAGS]" >&2
  exit 2
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BASE=$1
DIR=$2
FLAGS=${3:-}
PROGRAM=$DIR/build/engine/zorsim
STAMP="$BASE $FLAGS"
if [ "$BASE" != . ] && [ -x "$PROGRAM" ] && [ "$(cat "$DIR/commit" 2>/dev/null)" = "$STAMP" ]; then
  echo "$PROGRAM"
  exit 0
fi
if [ "$BASE" != . ] && ! git -C "$ROOT" cat-file -e "$BASE^{commit}" 2>/dev/null; then
  echo "== no commit $BASE in this history" >&2
  exit 1
fi
echo "== building the engine of ${BASE/#./this working tree}${FLAGS:+ with $FLAGS} in $DIR" >&2
if [ "$BASE" = . ]; then
  # Keeps the build folder (only what changed compiles again).
  rm -rf "$DIR/src"
  mkdir -p "$DIR/src"
  (cd "$ROOT" && tar -c CMakeLists.txt cmake engine) | tar -x -C "$DIR/src"
  [ "$(cat "$DIR/commit" 2>/dev/null)" = "$STAMP" ] || rm -rf "$DIR/build"
else
  rm -rf "$DIR"
  mkdir -p "$DIR/src"
  git -C "$ROOT" archive "$BASE" CMakeLists.txt cmake engine | tar -x -C "$DIR/src"
fi
# Without debug information (the same code, in less compile time),
# and with the compiler cache in depend mode, as this tree's compiles are.
if cmake -S "$DIR/src" -B "$DIR/build" -G Ninja -DZOR_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$DIR/src/cmake/toolchain-native.cmake" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS=$FLAGS" \
    >"$DIR/configure.log" 2>&1 &&
  CCACHE_DEPEND=1 cmake --build "$DIR/build" --target zorsim zordens -j "${ZOR_JOBS:-3}" >"$DIR/build.log" 2>&1; then
  echo "$STAMP" >"$DIR/commit"
  echo "$PROGRAM"
  exit 0
fi
echo "   (build failed: see $DIR/*.log)" >&2
exit 1
