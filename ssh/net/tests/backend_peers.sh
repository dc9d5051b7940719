#!/bin/bash
# Runs a command beside the peers of the raw, telnet and rlogin backends, all
# on 127.0.0.1 and free ports, bounded in time, and stops them afterwards.
#
#   backend_peers.sh command [args...]
#
# The command sees BRISCA_ECHO_PORT (socat echoing), BRISCA_TELNETD_PORT
# (Debian's telnetd, with an interactive bash in place of the login program,
# as the user nobody when run as root) and BRISCA_RLOGIN_PORT (the scripted
# peer rlogin_peer.py); each is unset when its peer could not be started.
set -u
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
HERE=$(cd "$(dirname "$0")" && pwd)
LIFETIME=${ZOR_PEER_LIFETIME:-280}
D=$(mktemp -d /tmp/zor-backends.XXXXXX)
chmod 755 "$D"
cp "$HERE/accept_exec.py" "$HERE/rlogin_peer.py" "$D/"
chmod 644 "$D"/*.py
. "$HERE/../../tests/local_peers.sh"

# start_printing VAR command...: the command prints its port first.
start_printing() {
  local var=$1 port=""
  shift
  "$@" >"$D/$var.port" 2>"$D/$var.log" &
  local pid=$!
  for _ in $(seq 100); do
    port=$(head -n1 "$D/$var.port" 2>/dev/null)
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$port" ] && wait_port "$port"; then
    pids+=("$pid")
    export "$var=$port"
  else
    kill "$pid" 2>/dev/null
    echo "backend_peers.sh: $var did not start: $(cat "$D/$var.log")" >&2
  fi
}

start_echo

as_nobody=()
[ "$(id -u)" = 0 ] && as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
if [ -x /usr/sbin/telnetd ]; then
  start_printing BRISCA_TELNETD_PORT timeout "$LIFETIME" "${as_nobody[@]}" /usr/bin/python3 "$D/accept_exec.py" \
    "$LIFETIME" /usr/sbin/telnetd -h -E "/bin/bash --norc --noprofile -i"
fi
start_printing BRISCA_RLOGIN_PORT timeout "$LIFETIME" /usr/bin/python3 "$D/rlogin_peer.py" "$LIFETIME"

"$@"
