#!/bin/bash
# Runs a command (inside sshd_fixture.sh) beside the local ends of the
# forwarding tests, on 127.0.0.1 and free ports, bounded in time:
#
#   forward_peers.sh command [args...]
#
# The command sees BRISCA_ECHO_PORT (socat echoing every connection),
# BRISCA_XVFB_DISPLAY (the number of an Xvfb display that listens on TCP
# port 6000 plus that number, without access control) and
# BRISCA_FREE_PORTS (three ports that nobody listened on a moment ago);
# each is unset when it could not be had.
set -u
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
LIFETIME=${ZOR_PEER_LIFETIME:-580}
D=$(mktemp -d /tmp/zor-forward.XXXXXX)
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/local_peers.sh"

start_echo

if command -v Xvfb >/dev/null; then
  # Xvfb chooses a free display itself and writes its number to the pipe.
  exec 7< <(timeout "$LIFETIME" Xvfb -displayfd 1 -listen tcp -ac -screen 0 640x480x24 2>"$D/xvfb.log" & echo "pid $!"; wait)
  read -r _ xpid <&7
  if read -t 30 -r number <&7 && [ -n "$number" ]; then
    pids+=("$xpid")
    if wait_port $((6000 + number)); then
      export BRISCA_XVFB_DISPLAY=$number
    fi
  else
    echo "forward_peers.sh: Xvfb did not start: $(cat "$D/xvfb.log")" >&2
  fi
fi

BRISCA_FREE_PORTS=$(free_ports 3)
export BRISCA_FREE_PORTS
"$@"
