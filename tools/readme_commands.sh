#!/bin/bash
# Runs the commands the README gives a reader, as written, after
# tools/test.sh has built the trees: a command the README names must work on
# a fresh clone. Each indented line of README.md that starts with "bash ",
# "build/" or "cd build/" is a command; the sshd_config lines it quotes must
# be those the tests' own server uses. A command without a rule here fails,
# so that a new one is not left unchecked.
#   bash tools/readme_commands.sh        (from anywhere; needs DISPLAY for gui.sh)
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
README=$ROOT/README.md
failed=0 checked=0
fail() { echo "README command failed: $1" >&2; failed=$((failed + 1)); }
ok() { echo "README command ok: $1"; checked=$((checked + 1)); }

mapfile -t commands < <(sed -n 's/^    \(\(bash \|build\/\|cd build\/\).*\)$/\1/p' "$README")
[ ${#commands[@]} -gt 0 ] || { echo "no commands found in README.md" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zor-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The engine's own-input commands run in a folder of their own, on a short
# copy of the example, with build/ reached as from the clone's root.
own_input() {
  mkdir -p "$work/own"
  ln -sfn "$ROOT/build" "$work/own/build"
  sed 's/^\(\s*NumberOfImplants\s\+\)[0-9]\+/\1100/' "$ROOT/examples/si-boron.in" >"$work/own/my.in"
  (cd "$work/own" && eval "$1") >"$work/own.log" 2>&1
}

# zorgui under Wine: the command must bring up the main window; it is then
# closed by ending its prefix. The tree it builds holds every deliverable,
# GreltShim among them, registered in its prefix, also when the tree was
# configured on a machine that lacked widl then: its cache is made to say so
# first (as a tree configured before mingw-w64-tools was installed does),
# and gui.sh must configure it again.
gui_tree=$ROOT/build/win64
gui() {
  [ -n "${DISPLAY:-}" ] || { echo "gui.sh needs DISPLAY" >&2; return 1; }
  if [ -f "$gui_tree/CMakeCache.txt" ]; then
    sed -i 's|^ZOR_WIDL:FILEPATH=.*$|ZOR_WIDL:FILEPATH=ZOR_WIDL-NOTFOUND|' "$gui_tree/CMakeCache.txt"
    touch -d '2000-01-01' "$gui_tree/CMakeCache.txt"
    rm -f "$gui_tree/pluginhost/GreltShim.dll"
  fi
  local prefix=$work/gui-prefix
  ( cd "$ROOT" && ZOR_GUI_WORKSPACE=$work/gui-ws ZOR_GUI_PREFIX=$prefix eval "$1" ) >"$work/gui.log" 2>&1 &
  local pid=$! found=1
  # A fresh prefix is booted and the examples' workspace written first.
  for _ in $(seq 1 $((300 * ${ZOR_TIME_SCALE:-2}))); do
    if xdotool search --name "^Tesmor GUI" >/dev/null 2>&1; then
      found=0; break
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 1
  done
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  wait $pid 2>/dev/null
  [ $found = 0 ] || { tail -n 20 "$work/gui.log" >&2; return 1; }
  if [ ! -f "$gui_tree/pluginhost/GreltShim.dll" ] || ! grep -q '^ZOR_WIDL:FILEPATH=/' "$gui_tree/CMakeCache.txt"; then
    echo "gui.sh's tree $gui_tree holds no GreltShim.dll" >&2
    return 1
  fi
  # Registered in the prefix the program ran in (its class's server is the
  # file just built).
  if ! grep -qi 'GreltShim.dll' "$prefix/system.reg"; then
    echo "GreltShim is not registered in gui.sh's prefix" >&2
    return 1
  fi
}

for c in "${commands[@]}"; do
  case "$c" in
    "bash tools/test.sh")
      ok "$c (this run)" ;;
    "bash tools/main.sh")
      if (cd "$ROOT" && eval "$c") >"$work/main.log" 2>&1 && grep -q "Rp = " "$work/main.log"; then ok "$c"
      else tail -n 20 "$work/main.log" >&2; fail "$c"; fi ;;
    build/main/engine/*)
      if own_input "$c"; then ok "$c"; else tail -n 20 "$work/own.log" >&2; fail "$c"; fi ;;
    "bash tools/gui.sh")
      if gui "$c"; then ok "$c"; else fail "$c"; fi ;;
    "cd build/"*" && ctest "*)
      # The suites ran already: the command must name tests of its tree.
      dir=${c#cd }; dir=${dir%% &&*}
      args=${c#*ctest }
      n=$(cd "$ROOT/$dir" 2>/dev/null && eval "ctest -N $args" 2>/dev/null | sed -n 's/^Total Tests: //p')
      if [ "${n:-0}" -gt 0 ]; then ok "$c ($n tests)"; else fail "$c (names no test)"; fi ;;
    *)
      fail "$c (no rule in tools/readme_commands.sh)" ;;
  esac
done

# The server lines quoted for a remote host are the tests' own server's.
while read -r line; do
  [ -n "$line" ] || continue
  if grep -qxF "$line" "$ROOT/ssh/tests/sshd_fixture.sh"; then ok "sshd_config: $line"
  else fail "sshd_config: $line (not in ssh/tests/sshd_fixture.sh)"; fi
done < <(sed -n 's/^        \(\(KexAlgorithms\|HostKeyAlgorithms\|PubkeyAcceptedAlgorithms\|Ciphers\|MACs\) .*\)$/\1/p' "$README")

echo "README commands: $checked checked, $failed failing"
[ $failed = 0 ]
