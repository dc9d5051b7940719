# Sourced by the scripts that run a test program beside local peers, all on
# 127.0.0.1 and free ports and bounded by LIFETIME seconds: the peers'
# process ids in `pids` (stopped on exit, when the scratch directory $D goes
# too), free ports, waiting for a port to listen, and the echo server.
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  [ -n "${D:-}" ] && rm -rf "$D"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# free_ports N: N ports, comma-separated, that nobody listened on a moment ago.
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
# Socat echoing every connection; its port in BRISCA_ECHO_PORT.
start_echo() {
  command -v socat >/dev/null || return 0
  local attempt port pid
  for attempt in 1 2 3; do
    port=$(free_ports 1)
    timeout "$LIFETIME" socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork" EXEC:cat 2>/dev/null &
    pid=$!
    if wait_port "$port"; then
      pids+=("$pid")
      export BRISCA_ECHO_PORT=$port
      return 0
    fi
    kill "$pid" 2>/dev/null
  done
}
