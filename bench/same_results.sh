#!/bin/bash
# Runs a set of inputs with two zorsim programs and checks that they give the
# same results byte for byte: standard output, standard error and every file
# each run leaves (its output directory, the plot command files and the
# cross-section file). For changes that must not alter results (speed work):
# build the reference program before the change, then
#
#   bench/same_results.sh REFERENCE_ZORSIM NEW_ZORSIM [ZORDENS]
#
# The tables are made once in $ZOR_SAME_TABLES (default
# /tmp/zor_same_results/Tables/) by the reference program and read by both.
# Exit status 0 when every run is the same.
set -uo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 REFERENCE_ZORSIM NEW_ZORSIM [ZORDENS]" >&2
  exit 2
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
REF=$(realpath "$1")
NEW=$(realpath "$2")
DENS=$(realpath "${3:-$(dirname "$NEW")/zordens}")
WORK=${ZOR_SAME_WORK:-/tmp/zor_same_results}
export EDTDIR=${ZOR_SAME_TABLES:-$WORK/Tables/}
export TABLES3DDIR=$EDTDIR
mkdir -p "$EDTDIR"
rm -rf "$WORK/ref" "$WORK/new" "$WORK/inputs"
mkdir -p "$WORK/inputs"

# name ions input-text: the benchmark cases and the examples, with fewer ions.
bench_input() {  # projectile-atom-line energy tilt level ions
  printf '%s\nAtom Si 14 28.0855 645\nXTal 2 6 0 0 0 15\nXTal 2 6 0.25 0.25 0.25 15\n' "$1"
  printf 'Projectiles 1 0 Tha %s Phi 22 ENERGY %s NumberOfImplants %s LevelOfSimulation %s\n' "$3" "$2" "$5" "$4"
  printf 'PearsonIV 1 ShowHisto1D 1 ShowDamage 1 REThreshold 0 REInterval 50 Verbose 1\n'
}
bench_input "Atom B 5 11.009 1250" 10000 7 1 300 >"$WORK/inputs/b10-tilt.in"
bench_input "Atom B 5 11.009 1250" 10000 0 1 100 >"$WORK/inputs/b10-aligned.in"
bench_input "Atom As 33 74.9216 285" 50000 7 0 3 >"$WORK/inputs/as50-cascades.in"
for ex in si-boron:200 as-amorphous:100 oxide-si:100 damage-lowtemp:3; do
  name=${ex%%:*}
  ions=${ex##*:}
  sed -E "s/NumberOfImplants[ \t]+[0-9]+/NumberOfImplants\t$ions/" "$ROOT/examples/$name.in" >"$WORK/inputs/$name.in"
done

status=0
for input in "$WORK"/inputs/*.in; do
  name=$(basename "$input")
  for side in ref new; do
    mkdir -p "$WORK/$side/$name"
    cp "$input" "$WORK/$side/$name/"
  done
  (cd "$WORK/ref/$name" && "$DENS" --input "$name" >/dev/null)
  # The reference run makes any missing table first, so that both runs read
  # the same tables (and report the same).
  (cd "$WORK/ref/$name" && "$REF" "$name" >/dev/null 2>&1)
  for side in ref new; do
    prog=$REF
    [ $side = new ] && prog=$NEW
    (cd "$WORK/$side/$name" && rm -rf "D$name" gnuplot*.dat CrossSectionQuenby_vs_Energy &&
      start=$(date +%s.%N) && "$prog" "$name" >stdout.txt 2>stderr.txt; echo $? >exit.txt
      echo "$(date +%s.%N) - $start" | bc >"$WORK/$side/$name.seconds")
  done
  if [ "$(cat "$WORK/ref/$name/exit.txt")" != 0 ]; then
    printf '%-22s reference run failed (see %s)\n' "$name" "$WORK/ref/$name/stderr.txt"
    status=1
  elif diff -r "$WORK/ref/$name" "$WORK/new/$name" >"$WORK/$name.diff" 2>&1; then
    printf '%-22s same      (%6.2f s -> %6.2f s)\n' "$name" "$(cat "$WORK/ref/$name.seconds")" \
      "$(cat "$WORK/new/$name.seconds")"
    rm -f "$WORK/$name.diff"
  else
    printf '%-22s DIFFERENT (see %s)\n' "$name" "$WORK/$name.diff"
    status=1
  fi
done
exit $status
