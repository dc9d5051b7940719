#!/bin/bash
# Runs a set of inputs with two zorsim programs and checks that they give the
# same results: byte for byte (standard output, standard error and every
# file each run leaves: its output directory, the plot command files and the
# cross-section file), or else statistically: the final depths of the ions
# in the two per-ion tables have means within four standard errors and a
# Kolmogorov-Smirnov distance below its 0.1 % level. For changes that must
# not alter results, or only in the last bits (speed work): build the
# reference program before the change, then
#
#   bench/same_results.sh REFERENCE_ZORSIM NEW_ZORSIM [ZORDENS]
#
# The tables are made once in $ZOR_SAME_TABLES (default
# /tmp/zor_same_results/Tables/) by the reference program and read by both.
# Exit status 0 when every run is the same, byte for byte or statistically.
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
bench_input() {  # projectile-atom-line energy tilt level ions [layer-line]
  printf '%s\nAtom Si 14 28.0855 645\nXTal 2 6 0 0 0 15\nXTal 2 6 0.25 0.25 0.25 15\n' "$1"
  [ -z "${6:-}" ] || printf '%s\n' "$6"
  printf 'Projectiles 1 0 Tha %s Phi 22 ENERGY %s NumberOfImplants %s LevelOfSimulation %s\n' "$3" "$2" "$5" "$4"
  printf 'PearsonIV 1 ShowHisto1D 1 ShowDamage 1 REThreshold 0 REInterval 50 Verbose 1\n'
}
bench_input "Atom B 5 11.009 1250" 10000 7 1 300 >"$WORK/inputs/b10-tilt.in"
bench_input "Atom B 5 11.009 1250" 10000 0 1 100 >"$WORK/inputs/b10-aligned.in"
bench_input "Atom As 33 74.9216 285" 50000 7 0 30 >"$WORK/inputs/as50-cascades.in"
bench_input "Atom B 5 11.009 1250" 10000 7 1 300 "Amorphous 2" >"$WORK/inputs/b10-random.in"
bench_input "Atom As 33 74.9216 285" 50000 7 0 20 "Amorphous 2" >"$WORK/inputs/as50-random-cascades.in"
for ex in si-boron:300 as-amorphous:300 oxide-si:300 damage-lowtemp:20; do
  name=${ex%%:*}
  ions=${ex##*:}
  sed -E "s/NumberOfImplants[ \t]+[0-9]+/NumberOfImplants\t$ions/" "$ROOT/examples/$name.in" >"$WORK/inputs/$name.in"
done

# The final depths (nm) and weights of the per-ion tables of two runs'
# standard outputs: the same profile when their weighted means lie within
# four standard errors and their Kolmogorov-Smirnov distance is below its
# 0.1 % level. Prints the figures.
same_depths() {
  python3 - "$1" "$2" <<'PY'
import math, sys
def ions(path):
    out = []
    for line in open(path, errors="replace"):
        f = line.split()
        if len(f) < 5:
            continue
        try:
            int(f[0]); depth, weight = float(f[1]), float(f[2]); float(f[3]); float(f[4])
        except ValueError:
            continue
        out.append((depth, weight))
    return out
a, b = ions(sys.argv[1]), ions(sys.argv[2])
if a == b:
    print("the same ion depths and weights, %d ions" % len(a)); sys.exit(0)
if len(a) < 10 or len(b) < 10:
    print("too few ions (%d, %d)" % (len(a), len(b))); sys.exit(1)
def moments(s):
    w = sum(x[1] for x in s) or 1.0
    m = sum(x[0] * x[1] for x in s) / w
    v = sum((x[0] - m) ** 2 * x[1] for x in s) / w
    return m, math.sqrt(v)
(ma, sa), (mb, sb) = moments(a), moments(b)
error = math.sqrt(sa * sa / len(a) + sb * sb / len(b)) or 1e-30
def cdf(s):
    w = sum(x[1] for x in s) or 1.0
    return sorted(s), w
(sa_, wa), (sb_, wb) = cdf(a), cdf(b)
i = j = 0; ca = cb = 0.0; d = 0.0
while i < len(sa_) and j < len(sb_):
    x = min(sa_[i][0], sb_[j][0])
    while i < len(sa_) and sa_[i][0] <= x: ca += sa_[i][1]; i += 1
    while j < len(sb_) and sb_[j][0] <= x: cb += sb_[j][1]; j += 1
    d = max(d, abs(ca / wa - cb / wb))
limit = 1.95 * math.sqrt((len(a) + len(b)) / (len(a) * len(b)))
same = abs(ma - mb) < 4 * error and d < limit
print("mean depth %.2f / %.2f nm (%.1f standard errors apart), KS %.3f (limit %.3f), %d / %d ions"
      % (ma, mb, abs(ma - mb) / error, d, limit, len(a), len(b)))
sys.exit(0 if same else 1)
PY
}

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
  # (An earlier engine leaves its results folder's lock, which names its process.)
  elif diff -r -x .zorsim.lock "$WORK/ref/$name" "$WORK/new/$name" >"$WORK/$name.diff" 2>&1; then
    printf '%-22s same      (%6.2f s -> %6.2f s)\n' "$name" "$(cat "$WORK/ref/$name.seconds")" \
      "$(cat "$WORK/new/$name.seconds")"
    rm -f "$WORK/$name.diff"
  elif verdict=$(same_depths "$WORK/ref/$name/stdout.txt" "$WORK/new/$name/stdout.txt"); then
    printf '%-22s same statistically: %s (%6.2f s -> %6.2f s)\n' "$name" "$verdict" \
      "$(cat "$WORK/ref/$name.seconds")" "$(cat "$WORK/new/$name.seconds")"
  else
    printf '%-22s DIFFERENT: %s (see %s)\n' "$name" "$verdict" "$WORK/$name.diff"
    status=1
  fi
done
exit $status
