#!/bin/bash
# Builds zorsim natively and runs it on the example input.
set -euo pipefail
ZOR_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ZOR_ROOT/tools/deps.sh"
zor_need_packages build-essential cmake ninja-build
mkdir -p "$ZOR_ROOT/build"
zor_configure "$ZOR_ROOT/build/main" native -DCMAKE_BUILD_TYPE=Release -DZOR_TESTS=OFF
cmake --build "$ZOR_ROOT/build/main" --target zorsim zordens -j "$ZOR_JOBS"
mkdir -p "$ZOR_ROOT/build/run"
cd "$ZOR_ROOT/build/run"
cp "$ZOR_ROOT/examples/${ZOR_EXAMPLE:-si-boron.in}" .
# Isolated-atom densities of the input's elements ($EDTDIR, else ./Tables/).
"$ZOR_ROOT/build/main/engine/zordens" --input "${ZOR_EXAMPLE:-si-boron.in}"
"$ZOR_ROOT/build/main/engine/zorsim" "${ZOR_EXAMPLE:-si-boron.in}"
echo "== results in $ZOR_ROOT/build/run/D${ZOR_EXAMPLE:-si-boron.in}"
