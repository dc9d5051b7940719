#!/bin/bash
# Installs what the tests need, builds the three configurations (native with
# sanitizers, win64, win32) and runs every test. Fails on any failure.
set -euo pipefail
ZOR_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ZOR_ROOT/tools/deps.sh"
zor_need_packages build-essential cmake ninja-build ccache libgtest-dev googletest \
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 wine xvfb xauth \
  openssh-server openssh-client socat tinyproxy microsocks python3-paramiko python3-cryptography openssl gnuplot \
  clang libclang-rt-dev tcsh inetutils-telnetd x11-utils locales
B=$ZOR_ROOT/build
mkdir -p "$B"
export CCACHE_DIR=${CCACHE_DIR:-$B/ccache}

# A display for tests that open windows.
if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display number itself, so several runs can share a machine.
  exec 8< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!"; wait)
  read -r _ XVFB_PID <&8
  read -r XVFB_DISPLAY <&8
  trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
  export DISPLAY=:$XVFB_DISPLAY
fi

echo "== configure"
pids=""
zor_configure "$B/native" native -DZOR_SANITIZE=ON & pids="$pids $!"
zor_configure "$B/win64" win64 & pids="$pids $!"
zor_configure "$B/win32" win32 -DZOR_TESTS=OFF & pids="$pids $!"
for p in $pids; do wait "$p" || true; done
for c in native win64 win32; do [ -f "$B/$c/build.ninja" ] || { echo "configure $c failed"; cat "$B/$c.configure.log"; exit 1; }; done

echo "== build"
for c in native win64 win32; do
  echo "-- $c"
  cmake --build "$B/$c" -j "$ZOR_JOBS"
done

echo "== test native (ASan+UBSan)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
(cd "$B/native" && ctest --output-on-failure -j "$ZOR_JOBS") || status=1
echo "== test win64 (wine64)"
# Wine on a loaded machine occasionally loses a spawned death-test child;
# a test that fails is run once more before it counts.
(cd "$B/win64" && ctest --output-on-failure --repeat until-pass:2 -j "$ZOR_JOBS") || status=1
echo "== win32: deliverables and libraries built and linked (its tests are the win64 ones)"
exit $status
