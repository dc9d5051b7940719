#!/bin/bash
# Installs what the tests need, builds the configurations and runs every test
# in the configuration where it finds what it was written for (the labels
# are described at the top of cmake/ZorTesting.cmake). Fails on any failure.
#   build/native  clang with AddressSanitizer and UndefinedBehaviorSanitizer:
#                 every test but the statistical physics; the libFuzzer
#                 targets build in clang trees of their own below it
#   build/opt     optimised, no sanitizers: the physics (label "physics")
#   build/win64   mingw-w64 under wine64: what needs Windows and a sample of
#                 the portable suites (every test not labelled "portable")
#   build/win32   mingw-w64 i686: built and linked only
# The configurations compile side by side when there are cores for it.
# ZOR_JOBS sets the parallel jobs (default: every core).
set -euo pipefail
ZOR_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ZOR_ROOT/tools/deps.sh"
zor_need_packages build-essential cmake ninja-build ccache libgtest-dev googletest \
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 wine xvfb xauth \
  fonts-wine fonts-liberation mingw-w64-tools \
  openssh-server openssh-client zsh socat tinyproxy microsocks python3-paramiko python3-cryptography openssl gnuplot \
  clang libclang-rt-dev tcsh inetutils-telnetd x11-utils x11-apps locales python3-periodictable xdotool xserver-xephyr
B=$ZOR_ROOT/build
mkdir -p "$B"
export ZOR_JOBS

# One compiler cache for every clone on this machine (tools/deps.sh).
zor_ccache_env
# The libFuzzer targets replay their corpus and fuzz briefly here (README:
# how to fuzz longer).
export ZOR_LIBFUZZER_SECONDS=${ZOR_LIBFUZZER_SECONDS:-10}

# Tests keep scratch files in the temporary folder, some under fixed names
# and the sanitizer build's allocator gives the same addresses in every
# run: a folder of this run's own keeps two runs on one machine from
# removing each other's files. Open to all, as /tmp is: the test user of
# the SSH tests writes there too.
ZOR_TMP=$(mktemp -d "${TMPDIR:-/tmp}/zor-test.XXXXXX")
chmod 1777 "$ZOR_TMP"
export TMPDIR=$ZOR_TMP
trap 'rm -rf "$ZOR_TMP"' EXIT

# A display for tests that open windows.
if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display number itself, so several runs can share a machine.
  exec 8< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo "pid $!"; wait)
  read -r _ XVFB_PID <&8
  read -r XVFB_DISPLAY <&8
  trap 'kill $XVFB_PID 2>/dev/null || true; rm -rf "$ZOR_TMP"' EXIT
  export DISPLAY=:$XVFB_DISPLAY
fi

# Time-outs grow as the cores shrink (cmake/ZorTesting.cmake): nproc counts
# the cores this run may use (taskset), not the machine's.
cores=$(nproc)
ZOR_TIME_SCALE=${ZOR_TIME_SCALE:-$(( (16 + cores - 1) / cores ))}
[ "$ZOR_TIME_SCALE" -ge 2 ] || ZOR_TIME_SCALE=2

echo "== configure"
# The sanitizer tree is clang's (it compiles our sources in well under gcc's
# time); a tree that gcc configured is configured afresh (the libFuzzer
# corpora in it stay).
if [ -f "$B/native/CMakeCache.txt" ] && ! grep -q '^CMAKE_TOOLCHAIN_FILE:.*/toolchain-native-clang\.cmake$' "$B/native/CMakeCache.txt"; then
  rm -rf "$B/native/CMakeCache.txt" "$B/native/CMakeFiles"
fi
pids=""
zor_configure "$B/native" native-clang -DZOR_SANITIZE=ON -DZOR_TIME_SCALE="$ZOR_TIME_SCALE" & pids="$pids $!"
zor_configure "$B/opt" native -DZOR_TIME_SCALE="$ZOR_TIME_SCALE" & pids="$pids $!"
# The Windows trees compile each library as one unit (cmake/ZorUnity.cmake),
# without debug information (zor_configure_win64 in tools/deps.sh says why);
# tools/gui.sh builds the same win64 tree. The native trees compile file by
# file: their libraries are mostly portable code with light headers, where
# it saves little.
# Its window tests are given desktops of their own (see below).
ZOR_DESKTOPS_COUNT=${ZOR_DESKTOPS_COUNT:-6}
zor_configure_win64 "$B/win64" -DZOR_TIME_SCALE="$ZOR_TIME_SCALE" -DZOR_DESKTOP_POOL="$ZOR_DESKTOPS_COUNT" \
  -DZOR_DESKTOPS_DIR="$B/desktops" & pids="$pids $!"
# Built and linked only, a check that the code is 32-bit clean: no debug
# information and no optimisation (a third less compile time; nothing runs
# it).
zor_configure "$B/win32" win32 -DZOR_UNITY=ON -DZOR_TESTS=OFF "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O0 -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -DNDEBUG" & pids="$pids $!"
for p in $pids; do wait "$p" || true; done
for c in native opt win64 win32; do [ -f "$B/$c/build.ninja" ] || { echo "configure $c failed"; cat "$B/$c.configure.log"; exit 1; }; done

# One wine prefix for the run, made while the builds compile. Its server,
# like each desktop's, stays for the run (wine-run.sh says why) and is ended
# with it.
export ZOR_WINEPREFIX=$B/wineprefix
export ZOR_RUN_PREFIXES=$ZOR_WINEPREFIX:$B/desktops
# Wine programs that ended with code 1 within a second (wine-run.sh): a
# start that failed in wine prints nothing of its own.
export ZOR_WINE_QUICK_LOG=$B/wine-quick-failures.log
rm -f "$ZOR_WINE_QUICK_LOG"
WINEPREFIX=$ZOR_WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
rm -rf "$ZOR_WINEPREFIX"
"$B/win64/wine-run.sh" --prefix-only & prefix_pid=$!

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

lower=""  # "nice -n 10" once tests run beside the compiles
build() {  # build CONFIG [TARGET]
  echo "-- build $1${2:+ ($2)}"
  $lower cmake --build "$B/$1" -j "$ZOR_JOBS" ${2:+--target "$2"} >"$B/$1.build.log" 2>&1 \
    || { tail -n 60 "$B/$1.build.log"; echo "build $1 failed"; return 1; }
}
suite() {  # suite NAME CONFIG CTEST_ARGS...: in the background, its output in build/NAME.test.log
  local name=$1 dir=$B/$2
  shift 2
  echo "-- test $name"
  # ctest starts the tests that took longest first, by the times of its
  # last run in this tree; a fresh tree takes them from tools/test-times/,
  # so that a long test does not start last and hold the run up alone.
  local times=$dir/Testing/Temporary/CTestCostData.txt
  if [ ! -f "$times" ] && [ -f "$ZOR_ROOT/tools/test-times/$name.txt" ]; then
    mkdir -p "$(dirname "$times")"
    cp "$ZOR_ROOT/tools/test-times/$name.txt" "$times"
  fi
  ( cd "$dir" && ctest --output-on-failure -j "$ZOR_JOBS" "$@" ) >"$B/$name.test.log" 2>&1 &
  suite_pids="$suite_pids $!"
  suite_names="$suite_names $name"
}
suite_pids="" suite_names=""

# The window tests of the win64 suite spend most of their time waiting on
# wine, timers and each other's windows, not on the processor; each is given
# one of ZOR_DESKTOPS_COUNT desktops (a display and a wine prefix), so that
# several run at once (cmake/ZorTesting.cmake, wine-run.sh), and the suite
# runs more tests at once than there are cores.
ZOR_DESKTOPS=$B/desktops
end_desktops() {
  for d in "$ZOR_DESKTOPS"/desktop*/; do
    [ -d "$d" ] || continue
    [ -f "$d/xvfb.pid" ] && kill "$(cat "$d/xvfb.pid")" 2>/dev/null
    WINEPREFIX=$d/prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  done
}
end_desktops
rm -rf "$ZOR_DESKTOPS"
# The run's own prefix is being made now: its server is ended at the exit
# only.
trap 'kill $suite_pids ${XVFB_PID:-} 2>/dev/null || true; end_desktops
  WINEPREFIX=$ZOR_WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$ZOR_TMP"' EXIT
wine_suite() {
  wait "$prefix_pid" || { echo "the wine prefix could not be made"; exit 1; }
  # A test that fails under wine runs once more before it counts. Seen here:
  # a death test of engine_driver_test (the garbage-input case) that passes
  # alone in 0.1 s hung until the suite's time-out in a loaded parallel run,
  # with the child's output never arriving, the same loss of a spawned
  # death-test child that earlier runs met in other programs; the cases are
  # deterministic (fixed input, fixed exit code and text), so a real fault
  # fails both runs and only wine's lost child is forgiven.
  # The program's fifty starts in a row (label "starts") take some minutes:
  # they are run by hand (README).
  suite win64 win64 -LE "portable|starts" --repeat until-pass:2 -j $((ZOR_JOBS + ZOR_DESKTOPS_COUNT))
}

echo "== build and test"
if [ "$ZOR_JOBS" -ge 6 ]; then
  pids=""
  for b in "native" "opt zor_physics" "win64" "win32"; do build $b & pids="$pids $!"; done
  for p in $pids; do wait "$p"; done
  suite native native -LE physics
  suite physics opt -L physics
  wine_suite
else
  # Few cores: each suite starts as soon as its tree is built, and the
  # compiles that follow run at a lower priority in the time that the tests
  # spend waiting on servers, wine and each other. The win64 suite is the
  # longest, so its tree comes next after the native one (whose engine its
  # remote runs upload), and the optimised tree's physics, which only
  # compute, after it.
  build native
  suite native native -LE physics
  lower="nice -n 10"
  build win64
  wine_suite
  build opt zor_physics
  suite physics opt -L physics
  build win32
fi

status=0
set -- $suite_names
for p in $suite_pids; do
  name=$1; shift
  rc=0; wait "$p" || rc=$?
  echo "== test $name"
  cat "$B/$name.test.log"
  [ $rc -eq 0 ] || status=1
done
echo "== win32: deliverables and libraries built and linked (its tests are the win64 ones)"
# The commands the README gives a reader, run as written on this clone.
echo "== README commands"
ZOR_TIME_SCALE=$ZOR_TIME_SCALE bash "$ZOR_ROOT/tools/readme_commands.sh" >"$B/readme.test.log" 2>&1 || status=1
cat "$B/readme.test.log"
# A test that passed only on its retry met an intermittent fault or a wait
# that a busy machine outran: either way something to mend, so each is
# listed with the end of what its first run printed (also in
# build/retried.log).
for name in $suite_names; do
  awk -v keep=25 -f "$ZOR_ROOT/tools/retried_tests.awk" "$B/$name.test.log"
done >"$B/retried.log"
if [ -s "$B/retried.log" ]; then
  echo "== tests that failed and passed on their retry"
  cat "$B/retried.log"
else
  echo "== no test needed its retry"
fi
if [ -s "$ZOR_WINE_QUICK_LOG" ]; then
  echo "== wine programs that ended with code 1 within a second (also in build/wine-quick-failures.log)"
  cat "$ZOR_WINE_QUICK_LOG"
fi
exit $status
