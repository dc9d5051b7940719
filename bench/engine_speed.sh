#!/bin/bash
# Ions per second of two zorsim programs side by side on the same inputs:
# boron 10 keV into silicon <100> at 7 deg following projectiles only,
# silicon 40 keV into silicon with full cascades, and boron 10 keV into a
# random medium ("Amorphous 2" silicon) following projectiles only, the
# last also set beside the first (the new program's figures, the two run
# in turn: a random medium costs about what a crystal does per ion). Each
# case runs with a few
# ions and with many, alternating between the programs, several times; the
# ions per second are the extra ions over the extra processor time (so the
# set-up and table loading drop out), the median of the repetitions. Prints
# both figures and their ratio, and the median of the ratios of the two
# programs' runs side by side in each repetition (on a loaded machine the
# steadier figure: a pair meets much the same load); the exit status says
# only whether the runs worked, never how fast they were.
#
#   bench/engine_speed.sh NEW_ZORSIM [OLD_ZORSIM]
#
# Without OLD_ZORSIM the engine of commit $ZOR_SPEED_BASE (the engine before
# its latest speed work) is built from this repository's history into
# $ZOR_SPEED_WORK/old (once, in the default build type like the new one; later
# runs reuse it), and for the random medium the engine of commit
# $ZOR_SPEED_RANDOM_BASE (before the random medium's speed work) into
# $ZOR_SPEED_WORK/old-random (the same program when the two commits are one).
# With neither git nor that
# commit at hand the new program is compared with itself, which says so.
# ZOR_SPEED_SCALE scales the ion counts (1 for the figures, 0.05 for a
# smoke run), ZOR_SPEED_REPS the repetitions (default 5).
# ZOR_SPEED_NO_AVX512=1 measures the routes of a processor without AVX-512
# on one that has it: both engines are built with bench/no_avx512.h forced
# into their sources (the old one from its commit, the new one from this
# working tree's engine in place of NEW_ZORSIM), so that each finds no
# 512-bit instructions and takes its other routes, the same way (an
# OLD_ZORSIM given is run as it was built).
# The script prints the processor's vector extensions and the routes each
# engine takes (ZORSIM_ROUTES; engines older than that line print none).
# For figures on a shared machine run it on a few idle cores:
#   taskset -c 2-7 bench/engine_speed.sh build/native/engine/zorsim
set -uo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 NEW_ZORSIM [OLD_ZORSIM]" >&2
  exit 2
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
NEW=$(realpath "$1")
DENS=$(dirname "$NEW")/zordens
WORK=${ZOR_SPEED_WORK:-/tmp/zor_engine_speed}
BASE=${ZOR_SPEED_BASE:-e8c4e636}
RANDOM_BASE=${ZOR_SPEED_RANDOM_BASE:-$BASE}
SCALE=${ZOR_SPEED_SCALE:-1}
REPS=${ZOR_SPEED_REPS:-5}
mkdir -p "$WORK"
export EDTDIR=$WORK/Tables/ TABLES3DDIR=$WORK/Tables/
mkdir -p "$EDTDIR"

# Both engines kept off the 512-bit routes the same way, or neither.
FLAGS=""
SUFFIX=""
if [ "${ZOR_SPEED_NO_AVX512:-0}" != 0 ]; then
  FLAGS="-include $ROOT/bench/no_avx512.h"
  SUFFIX=-noavx512
  NEW=$("$ROOT/bench/old_engine.sh" . "$WORK/new$SUFFIX" "$FLAGS") || { echo "== the engine of this tree did not build" >&2; exit 1; }
  DENS=$(dirname "$NEW")/zordens
fi

OLD=${2:-}
if [ -n "$OLD" ]; then
  OLD=$(realpath "$OLD")
  OLD_RANDOM=$OLD
else
  OLD=$("$ROOT/bench/old_engine.sh" "$BASE" "$WORK/old$SUFFIX" "$FLAGS") || OLD=""
  if [ "$RANDOM_BASE" = "$BASE" ]; then
    OLD_RANDOM=$OLD
  else
    OLD_RANDOM=$("$ROOT/bench/old_engine.sh" "$RANDOM_BASE" "$WORK/old-random$SUFFIX" "$FLAGS") || OLD_RANDOM=""
  fi
  if [ -z "$OLD_RANDOM" ]; then
    echo "== no engine of $RANDOM_BASE at hand: the random medium is compared with the new program itself"
    OLD_RANDOM=$NEW
  fi
fi
if [ -z "$OLD" ]; then
  echo "== no engine of $BASE at hand: the new program is compared with itself"
  OLD=$NEW
fi

# The inputs of the cases, for a number of ions.
boron_input() {
  printf 'Atom B 5 11.009 1250\nAtom Si 14 28.0855 645\nXTal 2 6 0 0 0 15\nXTal 2 6 0.25 0.25 0.25 15\n'
  printf 'Projectiles 1 0 Tha 7 Phi 22 ENERGY 10000 LevelOfSimulation 1 NumberOfImplants %s\n' "$1"
}
random_input() {
  printf 'Atom B 5 11.009 1250\nAtom Si 14 28.0855 645\nXTal 2 6 0 0 0 15\nXTal 2 6 0.25 0.25 0.25 15\nAmorphous 2\n'
  printf 'Projectiles 1 0 Tha 7 Phi 22 ENERGY 10000 LevelOfSimulation 1 NumberOfImplants %s\n' "$1"
}
silicon_input() {
  printf 'Atom Si 14 28.0855 645\nXTal 1 6 0 0 0 15\nXTal 1 6 0.25 0.25 0.25 15\n'
  printf 'Projectiles 1 0 Tha 7 Phi 22 ENERGY 40000 Temperature 77 LevelOfSimulation 0 NumberOfImplants %s\n' "$1"
}

# Processor seconds (user + system) of one run of program on input in dir.
seconds() {
  local program=$1 dir=$2 input=$3
  (cd "$dir" && rm -rf "D$input" && /usr/bin/time -f '%U %S' -o time.txt "$program" "$input" >/dev/null 2>err.txt) ||
    { echo "run of $program on $dir/$input failed: $(tail -1 "$dir/err.txt")" >&2; return 1; }
  awk '{ print $1 + $2 }' "$dir/time.txt"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

status=0
run_case() {  # title, few, many, input-writing command (takes the ion count), old program
  local title=$1 few=$2 many=$3 make=$4 old=$5
  local dir=$WORK/case
  rm -rf "$dir"
  mkdir -p "$dir"
  $make "$few" >"$dir/few.in"
  $make "$many" >"$dir/many.in"
  (cd "$dir" && "$DENS" --input many.in >/dev/null 2>&1)
  # The first run makes any table the case lacks, before any clock runs.
  seconds "$old" "$dir" few.in >/dev/null || { status=1; return; }
  local r old_rates="" new_rates="" pair_ratios=""
  for ((r = 0; r < REPS; ++r)); do
    local pair=()
    for side in old new; do
      local program=$old
      [ $side = new ] && program=$NEW
      local t1 t2
      t1=$(seconds "$program" "$dir" few.in) && t2=$(seconds "$program" "$dir" many.in) || { status=1; return; }
      local rate
      rate=$(awk -v n=$((many - few)) -v a="$t1" -v b="$t2" 'BEGIN { d = b - a; print (d > 0) ? n / d : 0 }')
      if [ $side = old ]; then old_rates="$old_rates $rate"; else new_rates="$new_rates $rate"; fi
      pair+=("$rate")
    done
    pair_ratios="$pair_ratios $(awk -v o="${pair[0]}" -v n="${pair[1]}" 'BEGIN { print (o > 0) ? n / o : 0 }')"
  done
  local old_rate new_rate
  old_rate=$(echo $old_rates | tr ' ' '\n' | median)
  new_rate=$(echo $new_rates | tr ' ' '\n' | median)
  awk -v t="$title" -v o="$old_rate" -v n="$new_rate" -v r="$REPS" -v p="$(echo $pair_ratios | tr ' ' '\n' | median)" \
    'BEGIN { printf "%-46s old %8.1f  new %8.1f ions/s/core  ratio %5.2f  (median of %d; of the pairs %5.2f)\n", t, o, n, (o > 0) ? n / o : 0, r, p }'
}

# n x the scale, at least least.
count() { awk -v n="$1" -v s="$SCALE" -v l="$2" 'BEGIN { c = int(n * s + 0.5); print (c < l) ? l : c }'; }
# What ran: the processor's vector extensions and each engine's routes.
routes() {
  local said
  said=$(cd "$WORK" && ZORSIM_ROUTES=1 "$1" no-such-input.in 2>&1 >/dev/null | grep '^zorsim routes:' | head -1)
  echo "${said:-(prints no routes)}"
}
echo "processor: $(grep -m1 '^model name' /proc/cpuinfo 2>/dev/null | sed 's/.*: //'); $(grep -m1 '^flags' /proc/cpuinfo 2>/dev/null | tr ' ' '\n' | grep -E '^(avx2|fma|avx512f|avx512bw|avx512vl)$' | tr '\n' ' ')"
[ -z "$FLAGS" ] || echo "both engines built with $FLAGS (no 512-bit routes)"
echo "old: $OLD"
echo "     $(routes "$OLD")"
echo "old for the random medium: $OLD_RANDOM"
echo "new: $NEW"
echo "     $(routes "$NEW")"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(getconf _NPROCESSORS_ONLN) cores"
run_case "B 10 keV, Si <100> 7 deg, projectiles only" "$(count 20 2)" "$(count 1000 10)" boron_input "$OLD"
run_case "Si 40 keV, Si <100> 7 deg, full cascades" "$(count 2 1)" "$(count 40 3)" silicon_input "$OLD"
run_case "B 10 keV, random medium Si, projectiles only" "$(count 20 2)" "$(count 1000 10)" random_input "$OLD_RANDOM"

# The new program's random medium beside its crystal: the two cases one
# after the other in each repetition, so that a change in the machine's
# load between the cases above does not pass for a difference between
# them; the median of the repetitions' ratios.
beside() {
  local few=$1 many=$2 dir=$WORK/beside
  rm -rf "$dir"
  mkdir -p "$dir/crystal" "$dir/random"
  boron_input "$few" >"$dir/crystal/few.in"
  boron_input "$many" >"$dir/crystal/many.in"
  random_input "$few" >"$dir/random/few.in"
  random_input "$many" >"$dir/random/many.in"
  local r ratios="" crystal_rates="" random_rates=""
  for ((r = 0; r < REPS; ++r)); do
    local rates=()
    for medium in crystal random; do
      local t1 t2
      t1=$(seconds "$NEW" "$dir/$medium" few.in) && t2=$(seconds "$NEW" "$dir/$medium" many.in) || { status=1; return; }
      rates+=("$(awk -v n=$((many - few)) -v a="$t1" -v b="$t2" 'BEGIN { d = b - a; print (d > 0) ? n / d : 0 }')")
    done
    crystal_rates="$crystal_rates ${rates[0]}"
    random_rates="$random_rates ${rates[1]}"
    ratios="$ratios $(awk -v c="${rates[0]}" -v m="${rates[1]}" 'BEGIN { print (c > 0) ? m / c : 0 }')"
  done
  awk -v t="B 10 keV, random medium beside the crystal" -v c="$(echo $crystal_rates | tr ' ' '\n' | median)" \
    -v m="$(echo $random_rates | tr ' ' '\n' | median)" -v q="$(echo $ratios | tr ' ' '\n' | median)" -v r="$REPS" \
    'BEGIN { printf "%-46s new: random medium %8.1f / crystal %8.1f ions/s/core  ratio %5.2f  (median of %d pairs)\n", t, m, c, q, r }'
}
beside "$(count 20 2)" "$(count 1000 10)"
exit $status
