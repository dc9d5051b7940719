#!/bin/bash
# Runs a command beside the scripted SSH-1 server in spool mode, bounded in
# time: the command makes a directory in BRISCA_SSH1_SPOOL with a
# config.json in it, and the server serves one connection for it (see
# ssh1_peer.py). For clients that cannot start the server themselves (the
# Windows programs under wine).
#
#   ssh1_spool.sh command [args...]
set -u
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
LIFETIME=${ZOR_PEER_LIFETIME:-580}
HERE=$(cd "$(dirname "$0")" && pwd)
D=$(mktemp -d /tmp/zor-ssh1-spool.XXXXXX)
timeout "$LIFETIME" /usr/bin/python3 "$HERE/ssh1_peer.py" --spool "$D" "$LIFETIME" &
pid=$!
cleanup() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -rf "$D"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export BRISCA_SSH1_SPOOL=$D
"$@"
