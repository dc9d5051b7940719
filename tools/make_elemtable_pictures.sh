#!/bin/bash
# Redraws the two pictures of the periodic-table dialog and stores them as
# the program's JPEG resources (model/dlg/res/elemtable*.jpg, committed).
# Run after a change to tools/elemtable_pictures.cpp or to the table's layout;
# it needs a configured build/win64 tree and a display (Xvfb is enough).
set -euo pipefail
ZOR_ROOT=$(cd "$(dirname "$0")/.." && pwd)
B=${1:-$ZOR_ROOT/build/win64}
cmake --build "$B" --target elemtable_pictures
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$B/wine-run.sh" "$B/model/elemtable_pictures.exe" "Z:$tmp/normal.bmp" "Z:$tmp/highlighted.bmp"
python3 "$ZOR_ROOT/tools/jpeg_encode.py" "$tmp/normal.bmp" "$ZOR_ROOT/model/dlg/res/elemtable.jpg" 92
python3 "$ZOR_ROOT/tools/jpeg_encode.py" "$tmp/highlighted.bmp" "$ZOR_ROOT/model/dlg/res/elemtable_hot.jpg" 92
