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
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$D"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

free_ports() {
  /usr/bin/python3 -c '
import socket
ss = [socket.socket() for _ in range(int(__import__("sys").argv[1]))]
for s in ss:
    s.bind(("127.0.0.1", 0))
print(",".join(str(s.getsockname()[1]) for s in ss))' "$1"
}
wait_port() {
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

if command -v socat >/dev/null; then
  for attempt in 1 2 3; do
    port=$(free_ports 1)
    timeout "$LIFETIME" socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork" EXEC:cat 2>/dev/null &
    pid=$!
    if wait_port "$port"; then
      pids+=("$pid")
      export BRISCA_ECHO_PORT=$port
      break
    fi
    kill "$pid" 2>/dev/null
  done
fi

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
