#!/bin/bash
# Builds the desktop program zorgui and the engine zorsim for Windows
# (x86_64, mingw-w64) and starts zorgui under Wine with the examples'
# simulations in its workspace:
#   bash tools/gui.sh
# What it needs: the packages below (installed when missing, which needs
# root), and an X display (DISPLAY). The workspace folder (default
# build/gui-workspace) keeps the simulations, their runs and results; the
# Wine prefix (default build/gui-wineprefix) keeps zorgui's settings.
#   ZOR_GUI_BUILD      the build folder (default build/win64)
#   ZOR_GUI_UNIX_BUILD the build folder of the Linux engine that remote
#                      runs through a Unix shell upload (default build/opt)
#   ZOR_GUI_WORKSPACE  the workspace folder
#   ZOR_GUI_PREFIX     the Wine prefix
# A workspace that exists already is reused as it is; remove it for a fresh
# one.
set -euo pipefail
ZOR_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ZOR_ROOT/tools/deps.sh"
# Everything the two trees below look for: they are the test trees (their
# configuration builds the tests' framework too), mingw-w64-tools gives
# widl (the type library of GreltShim, the crystal page's COM server) and
# fp-utils chmcmd (the program's help files).
zor_need_packages build-essential cmake ninja-build ccache libgtest-dev googletest mingw-w64 g++-mingw-w64-x86-64-posix \
  mingw-w64-tools fp-utils wine64 wine fonts-wine python3 python3-periodictable
zor_ccache_env

B=${ZOR_GUI_BUILD:-$ZOR_ROOT/build/win64}
W=${ZOR_GUI_WORKSPACE:-$ZOR_ROOT/build/gui-workspace}
export ZOR_WINEPREFIX=${ZOR_GUI_PREFIX:-$ZOR_ROOT/build/gui-wineprefix}
if [ -z "${DISPLAY:-}" ]; then
  echo "gui.sh: no X display (DISPLAY is not set)" >&2
  exit 1
fi

# The tree tools/test.sh builds (the same configuration, so each finds the
# other's compiles, here and in the compiler cache).
mkdir -p "$(dirname "$B")"
[ -f "$B/build.ninja" ] || zor_configure_win64 "$B"
zor_configure_again_if_tools_came "$B"
grep -q '^ZOR_WIDL:FILEPATH=/' "$B/CMakeCache.txt" ||
  { echo "gui.sh: $B found no widl (package mingw-w64-tools): GreltShim cannot be built" >&2; exit 1; }
cmake --build "$B" -j "$ZOR_JOBS" --target zorgui zorsim zorgui_examples GreltShim
L=${ZOR_GUI_UNIX_BUILD:-$ZOR_ROOT/build/opt}
mkdir -p "$L"
[ -f "$L/build.ninja" ] || zor_configure "$L" native
zor_configure_again_if_tools_came "$L"
cmake --build "$L" -j "$ZOR_JOBS" --target zorsim

exe() { find "$B" -name "$1" -type f -not -path "*/CMakeFiles/*" | head -n 1; }
# A Linux path as Wine sees it (its Z: drive is the root folder).
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }
zorgui=$(exe zorgui.exe)
zorsim=$(exe zorsim.exe)
examples=$(exe zorgui_examples.exe)
greltshim=$(exe GreltShim.dll)
[ -n "$zorgui" ] && [ -n "$zorsim" ] && [ -n "$examples" ] && [ -n "$greltshim" ] ||
  { echo "gui.sh: a program is missing in $B" >&2; exit 1; }
# The crystal page's control is a COM server: registered in the prefix
# (again on every start, so that the prefix names this build's file).
"$B/wine-run.sh" regsvr32 /s "$(winpath "$greltshim")" ||
  { echo "gui.sh: registering $greltshim failed" >&2; exit 1; }

if [ ! -f "$W/data/workspace.dat" ]; then
  mkdir -p "$W"
  (cd "$W" && "$B/wine-run.sh" "$examples" "$(winpath "$zorsim")" --unix "$(winpath "$L/engine/zorsim")")
fi
cd "$W"
# The window stays until the user closes it; wine's own messages are off
# (ZOR_WINEDEBUG=warn+all shows them).
exec "$B/wine-run.sh" "$zorgui"
