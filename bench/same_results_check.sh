#!/bin/bash
# The suite's check that speed work has left the engine's results as they
# were:
#
#   bench/same_results_check.sh NEW_ZORSIM [ZORDENS]
#
# 1. bench/same_results.sh between the engine of $ZOR_RESULTS_BASE and
#    NEW_ZORSIM: the benchmark cases and every example give the same results,
#    byte for byte or statistically. The base is the engine just before its
#    speed work, with the physics mended beside it (amorphous layers as a
#    random medium, reflected ions outside the profile, the result files):
#    what the speed work was to leave unchanged.
# 2. NEW_ZORSIM against itself: every run repeated with the same input and
#    seeds leaves the same files, byte for byte.
# Work goes to $ZOR_SAME_WORK (default /tmp/zor_same_check). Without the
# base commit in the history at hand only the second part runs, which says
# so.
set -uo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 NEW_ZORSIM [ZORDENS]" >&2
  exit 2
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
NEW=$(realpath "$1")
DENS=$(realpath "${2:-$(dirname "$NEW")/zordens}")
WORK=${ZOR_SAME_WORK:-/tmp/zor_same_check}
BASE=${ZOR_RESULTS_BASE:-ded377b}
mkdir -p "$WORK"
status=0

if OLD=$("$ROOT/bench/old_engine.sh" "$BASE" "$WORK/old"); then
  echo "== the engine of $BASE against $NEW"
  ZOR_SAME_WORK=$WORK/against ZOR_SAME_TABLES=$WORK/Tables/ bash "$ROOT/bench/same_results.sh" "$OLD" "$NEW" "$DENS" ||
    status=1
else
  echo "== no engine of $BASE at hand: its results are not compared"
fi

echo "== $NEW twice"
repeat=$(ZOR_SAME_WORK=$WORK/repeat ZOR_SAME_TABLES=$WORK/Tables/ bash "$ROOT/bench/same_results.sh" "$NEW" "$NEW" "$DENS")
echo "$repeat"
# Every input must say "same" and nothing else (not "same statistically").
if [ -z "$repeat" ] || echo "$repeat" | grep -Eqv '^[^ ]+ +same +\('; then
  echo "a run repeated with the same seeds left other files"
  status=1
fi
exit $status
