#!/bin/sh
# Runs uitest cases on a palette (8 bits per pixel) X display of their own,
# in a wine prefix of their own: palette drawing is met nowhere else.
#   palette_screen.sh WINE_RUN UITEST PREFIX CASE...
set -u
run=$1 prog=$2 prefix=$3
shift 3
num=$(mktemp)
setsid Xvfb -displayfd 3 -screen 0 1024x768x8 -nolisten tcp 3>"$num" </dev/null >/dev/null 2>&1 &
xpid=$!
n=0
until [ -s "$num" ]; do
  n=$((n + 1))
  if [ $n -gt 400 ]; then
    echo "palette_screen.sh: Xvfb gave no display" >&2
    kill "$xpid" 2>/dev/null
    rm -f "$num"
    exit 1
  fi
  sleep 0.05
done
DISPLAY=":$(cat "$num")" ZOR_WINEPREFIX="$prefix" ZOR_DESKTOP= "$run" "$prog" "$@"
rc=$?
ZOR_WINEPREFIX="$prefix" WINEPREFIX="$prefix" wineserver -k 2>/dev/null
kill "$xpid" 2>/dev/null
rm -f "$num"
exit $rc
