#!/bin/bash
# Builds zorsim, makes the tables the example needs (isolated-atom electron
# densities here; the 3D density, scattering and stopping tables are made by
# zorsim itself on first use, under ./Tables/), runs the example and plots
# its depth profile with gnuplot from the engine's own plot commands.
#   ZOR_EXAMPLE=name.in picks another input of examples/.
set -euo pipefail
ZOR_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ZOR_ROOT/tools/deps.sh"
zor_need_packages build-essential cmake ninja-build
command -v gnuplot >/dev/null || zor_need_packages gnuplot-nox

EXAMPLE=${ZOR_EXAMPLE:-si-boron.in}
[ -f "$ZOR_ROOT/examples/$EXAMPLE" ] || { echo "no example $EXAMPLE in $ZOR_ROOT/examples" >&2; exit 1; }

echo "== build"
mkdir -p "$ZOR_ROOT/build"
zor_configure "$ZOR_ROOT/build/main" native -DCMAKE_BUILD_TYPE=Release -DZOR_TESTS=OFF
cmake --build "$ZOR_ROOT/build/main" --target zorsim zordens -j "$ZOR_JOBS"
BIN=$ZOR_ROOT/build/main/engine

RUN=$ZOR_ROOT/build/run
OUT=D$EXAMPLE
mkdir -p "$RUN"
cd "$RUN"
cp "$ZOR_ROOT/examples/$EXAMPLE" .
# Some result files are appended to: a fresh run starts from nothing.
rm -rf "$OUT"

echo "== tables (./Tables/ unless \$EDTDIR and \$TABLES3DDIR say otherwise)"
"$BIN/zordens" --input "$EXAMPLE"

echo "== run: zorsim $EXAMPLE (per-ion table in $RUN/$EXAMPLE.out)"
start=$(date +%s)
"$BIN/zorsim" "$EXAMPLE" >"$EXAMPLE.out"
echo "== done in $(( $(date +%s) - start )) s"

# The last profile plot the engine wrote ("gnuplot0.dat" holds one group of
# commands, ended by "reset", per update), drawn into a PNG file.
png=$OUT/depth_profile.png
if [ -s gnuplot0.dat ]; then
  terminal="pngcairo size 900,600"
  gnuplot -e "set term pngcairo" >/dev/null 2>&1 </dev/null || terminal="png size 900,600"
  {
    echo "set term $terminal"
    echo "set output \"$png\""
    awk '{ group = group $0 "\n" } /^reset/ { last = group; group = "" } END { printf "%s", last }' gnuplot0.dat
  } >depth_profile.gp
  gnuplot depth_profile.gp 2>gnuplot.log </dev/null || { cat gnuplot.log >&2; png=""; }
else
  png=""
fi

echo "== results in $RUN/$OUT"
for f in "$OUT"/PearsonIV_*.dat; do
  [ -f "$f" ] || continue
  n=${f##*_}
  n=$((10#${n%.dat}))
  symbol=$(awk -v n="$n" '$1 == "Atom" && ++k == n { print $2 }' "$EXAMPLE")
  awk -v s="${symbol:-species $n}" '
    /Mean range m1/ { rp = $NF } /Straggle   m2/ { drp = $NF }
    END { printf "   %s: Rp = %.1f nm, dRp = %.1f nm (moments of the depth profile)\n", s, rp / 10, drp / 10 }' "$f"
done
[ -n "$png" ] && echo "   depth profile plot: $RUN/$png"
exit 0
