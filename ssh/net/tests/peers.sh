#!/bin/bash
# Starts and stops the network peers of the socket tests, all on 127.0.0.1
# and on free ports, each bounded in time.
#
#   peers.sh DIR start    starts every peer; writes DIR/ports (NAME=port
#                         lines) and then DIR/ready, or DIR/failed with the
#                         reason
#   peers.sh DIR stop     stops them and removes DIR
#
# Peers: echo (socat), blob (sends 100000 known bytes, then closes), closed
# (a port where nothing listens), sshd (OpenSSH server), http and httpauth
# (tinyproxy, the second asking for Basic authentication as alice/s3cret),
# socksd (ssh -D to the sshd: SOCKS 4, 4A and 5), socksauth (microsocks with
# user alice, password s3cret), telnet (socat running a "connect HOST PORT"
# command proxy).
set -u
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
D=$1
CMD=$2
LIFETIME=${ZOR_PEER_LIFETIME:-240}

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

wait_port() {
  for _ in $(seq 150); do
    (exec 3<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# run NAME command...: starts a peer in the background, bounded in time.
run() {
  local name=$1
  shift
  setsid timeout "$LIFETIME" "$@" >"$D/$name.log" 2>&1 </dev/null &
  echo $! >>"$D/pids"
}

fail() {
  {
    echo "$1"
    for f in "$D"/*.log; do
      [ -f "$f" ] && { echo "== $f"; tail -20 "$f"; }
    done
  } >"$D/failed.tmp"
  mv "$D/failed.tmp" "$D/failed"
  exit 1
}

start() {
  mkdir -p "$D"
  : >"$D/pids"
  : >"$D/ports.tmp"
  for p in socat sshd ssh ssh-keygen tinyproxy microsocks; do
    command -v $p >/dev/null || fail "missing program: $p"
  done

  local echo_port blob_port closed_port sshd_port http_port httpauth_port socksd_port socksauth_port telnet_port
  echo_port=$(free_port)
  run echo socat TCP-LISTEN:"$echo_port",bind=127.0.0.1,reuseaddr,fork PIPE

  /usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(bytes((i * 7 + 3) % 251 for i in range(100000)))' >"$D/blob"
  blob_port=$(free_port)
  # Opened anew by each connection, with no child process whose end could
  # cut the transfer short.
  run blob socat -U TCP-LISTEN:"$blob_port",bind=127.0.0.1,reuseaddr,fork OPEN:"$D/blob",rdonly

  closed_port=$(free_port)

  # OpenSSH server with its own host key; the client key lets ssh -D in.
  mkdir -p /run/sshd 2>/dev/null
  ssh-keygen -q -t ed25519 -N '' -f "$D/hostkey" || fail "ssh-keygen failed"
  ssh-keygen -q -t ed25519 -N '' -f "$D/clientkey" || fail "ssh-keygen failed"
  cp "$D/clientkey.pub" "$D/authorized_keys"
  sshd_port=$(free_port)
  cat >"$D/sshd_config" <<EOF
Port $sshd_port
ListenAddress 127.0.0.1
HostKey $D/hostkey
PidFile $D/sshd.pid
AuthorizedKeysFile $D/authorized_keys
UsePAM no
StrictModes no
PermitRootLogin yes
PasswordAuthentication no
KbdInteractiveAuthentication no
AllowTcpForwarding yes
LogLevel ERROR
EOF
  run sshd "$(command -v sshd)" -D -e -f "$D/sshd_config"

  http_port=$(free_port)
  httpauth_port=$(free_port)
  for which in http httpauth; do
    local port=$http_port
    [ $which = httpauth ] && port=$httpauth_port
    cat >"$D/$which.conf" <<EOF
Port $port
Listen 127.0.0.1
Timeout 60
Allow 127.0.0.1
MaxClients 20
LogLevel Error
DisableViaHeader Yes
EOF
    [ $which = httpauth ] && echo "BasicAuth alice s3cret" >>"$D/$which.conf"
    run $which tinyproxy -d -c "$D/$which.conf"
  done

  socksauth_port=$(free_port)
  run socksauth microsocks -i 127.0.0.1 -p "$socksauth_port" -u alice -P s3cret

  # A telnet-style proxy: reads "connect HOST PORT" and relays.
  telnet_port=$(free_port)
  cat >"$D/telnetproxy.sh" <<'EOF'
read -r verb host port
exec socat - TCP:"$host":"$port"
EOF
  run telnet socat TCP-LISTEN:"$telnet_port",bind=127.0.0.1,reuseaddr,fork EXEC:"/bin/bash $D/telnetproxy.sh"

  wait_port "$sshd_port" || fail "sshd did not start"
  socksd_port=$(free_port)
  run socksd ssh -F /dev/null -N -D 127.0.0.1:"$socksd_port" -i "$D/clientkey" -p "$sshd_port" \
    -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes \
    -o ExitOnForwardFailure=yes "$(id -un)"@127.0.0.1

  for name in echo blob http httpauth socksauth telnet socksd; do
    eval "port=\$${name}_port"
    wait_port "$port" || fail "$name did not start on port $port"
  done

  for name in echo blob closed sshd http httpauth socksd socksauth telnet; do
    eval "echo $name=\$${name}_port" >>"$D/ports.tmp"
  done
  mv "$D/ports.tmp" "$D/ports"
  : >"$D/ready"
}

stop() {
  if [ -f "$D/pids" ]; then
    while read -r pid; do
      # Each peer leads its own process group (setsid): end the group.
      kill -TERM -- -"$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null
    done <"$D/pids"
  fi
  case "$D" in
    /tmp/zor-net-*) rm -rf "$D" ;;
  esac
}

case "$CMD" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: peers.sh DIR start|stop" >&2; exit 2 ;;
esac
