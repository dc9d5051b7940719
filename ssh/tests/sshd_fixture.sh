#!/bin/bash
# Runs a command beside a private OpenSSH server on 127.0.0.1, and stops the
# server afterwards.
#
#   sshd_fixture.sh [--config "Option value"]... [--paramiko] -- command [args...]
#
# The server has its own host keys (RSA and DSA), a free port, a test user
# with a password and an authorized key, and the older algorithms that the
# Brisca client speaks switched on. Lines given with --config come first, so
# they override the defaults below (sshd takes the first value of an option).
# A --config line that defines a subsystem replaces the default "sftp" one
# (sshd refuses a second definition), so a server without it can be had.
# --paramiko also starts the scripted peer (paramiko_peer.py) beside it.
#
# The command sees:
#   BRISCA_SSHD_HOST, BRISCA_SSHD_PORT     where the server listens
#   BRISCA_SSHD_USER, BRISCA_SSHD_PASSWORD the test user
#   BRISCA_SSHD_KEY                        the user's RSA private key (PEM), .pub beside it
#   BRISCA_SSHD_HOSTKEY_RSA, _DSA          the server's public host keys (OpenSSH form)
#   BRISCA_SSHD_HOSTKEY_RSA_MD5, _DSA_MD5  their MD5 fingerprints, "xx:xx:...:xx"
#   BRISCA_RELAY_PORT                      a relay to the server that sends one byte
#                                          per TCP segment (byte_relay.py)
#   BRISCA_SSHD_LOG                        the server's log (LogLevel DEBUG3)
#   BRISCA_SSHD_DIR                        the server's directory (config, keys, log)
#   BRISCA_PEER_PORTS                      the paramiko peer (with --paramiko):
#                                          "scenario=port,..." (see paramiko_peer.py)
#   BRISCA_PEER_LOG                        its log
# When no server can be started here (not root, sshd missing) the command
# still runs, with BRISCA_SSHD_SKIP set to the reason, so that tests skip.
# Everything is bounded in time; the directory is removed at the end unless
# BRISCA_KEEP_FIXTURE is set.
set -u

extra=()
paramiko=0
while [ $# -gt 0 ]; do
  case "$1" in
    --config) extra+=("$2"); shift 2 ;;
    --paramiko) paramiko=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--config LINE]... [--paramiko] -- command..." >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
SSHD=/usr/sbin/sshd
PY=/usr/bin/python3
USER_NAME=briscatest
USER_PASSWORD='Brisca-Test-7q'

if [ "$(id -u)" != 0 ]; then
  export BRISCA_SSHD_SKIP="the sshd fixture needs root"
  exec "$@"
fi
if [ ! -x "$SSHD" ]; then
  export BRISCA_SSHD_SKIP="no $SSHD"
  exec "$@"
fi

dir=$(mktemp -d /tmp/brisca-sshd-XXXXXX)
chmod 755 "$dir"
sshd_pid=""
peer_pid=""
relay_pid=""
cleanup() {
  [ -n "$relay_pid" ] && kill "$relay_pid" 2>/dev/null
  [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null
  [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null
  [ -n "$sshd_pid" ] && wait "$sshd_pid" 2>/dev/null
  [ -n "$peer_pid" ] && wait "$peer_pid" 2>/dev/null
  [ -z "${BRISCA_KEEP_FIXTURE:-}" ] && rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The test user, made once per machine (tests start fixtures in parallel).
(
  flock 9
  if ! getent passwd "$USER_NAME" >/dev/null; then
    useradd -m -s /bin/sh "$USER_NAME" >/dev/null 2>&1
  fi
  echo "$USER_NAME:$USER_PASSWORD" | chpasswd 2>/dev/null
) 9>/tmp/brisca-sshd-user.lock
mkdir -p /run/sshd

ssh-keygen -q -t rsa -b 2048 -N "" -f "$dir/ssh_host_rsa_key" </dev/null
ssh-keygen -q -t dsa -N "" -f "$dir/ssh_host_dsa_key" </dev/null
ssh-keygen -q -t rsa -b 2048 -m PEM -N "" -f "$dir/client_rsa" </dev/null
cp "$dir/client_rsa.pub" "$dir/authorized_keys"
chmod 644 "$dir/authorized_keys"

free_port() {
  "$PY" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

subsystem_line="Subsystem sftp /usr/lib/openssh/sftp-server"
for line in "${extra[@]}"; do
  case "$line" in Subsystem\ *) subsystem_line="" ;; esac
done

started=0
for attempt in 1 2 3 4 5; do
  port=$(free_port)
  {
    for line in "${extra[@]}"; do echo "$line"; done
    cat <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $dir/ssh_host_rsa_key
HostKey $dir/ssh_host_dsa_key
PidFile $dir/sshd.pid
AuthorizedKeysFile $dir/authorized_keys
UsePAM no
StrictModes no
LogLevel DEBUG3
PasswordAuthentication yes
KbdInteractiveAuthentication no
PermitRootLogin no
AllowUsers $USER_NAME
KexAlgorithms +diffie-hellman-group1-sha1
HostKeyAlgorithms +ssh-rsa,ssh-dss
PubkeyAcceptedAlgorithms +ssh-rsa,ssh-dss
Ciphers +aes256-cbc,aes192-cbc,aes128-cbc,3des-cbc
MACs +hmac-md5
$subsystem_line
EOF
  } >"$dir/sshd_config"
  : >"$dir/sshd.log"
  "$SSHD" -D -f "$dir/sshd_config" -E "$dir/sshd.log" &
  sshd_pid=$!
  for i in $(seq 1 100); do
    if grep -q "Server listening on" "$dir/sshd.log" 2>/dev/null; then started=1; break; fi
    kill -0 "$sshd_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ $started = 1 ] && break
  kill "$sshd_pid" 2>/dev/null; wait "$sshd_pid" 2>/dev/null; sshd_pid=""
done
if [ $started != 1 ]; then
  echo "sshd_fixture: sshd did not start; its log:" >&2
  cat "$dir/sshd.log" >&2
  exit 1
fi

export BRISCA_SSHD_HOST=127.0.0.1
export BRISCA_SSHD_PORT=$port
export BRISCA_SSHD_USER=$USER_NAME
export BRISCA_SSHD_PASSWORD=$USER_PASSWORD
export BRISCA_SSHD_KEY=$dir/client_rsa
export BRISCA_SSHD_HOSTKEY_RSA=$dir/ssh_host_rsa_key.pub
export BRISCA_SSHD_HOSTKEY_DSA=$dir/ssh_host_dsa_key.pub
md5() { ssh-keygen -l -E md5 -f "$1" | awk '{print $2}' | sed 's/^MD5://'; }
export BRISCA_SSHD_HOSTKEY_RSA_MD5=$(md5 "$dir/ssh_host_rsa_key.pub")
export BRISCA_SSHD_HOSTKEY_DSA_MD5=$(md5 "$dir/ssh_host_dsa_key.pub")

"$PY" "$here/byte_relay.py" "$port" "$dir/relay.port" >"$dir/relay.log" 2>&1 &
relay_pid=$!
for i in $(seq 1 50); do
  [ -s "$dir/relay.port" ] && break
  sleep 0.1
done
[ -s "$dir/relay.port" ] && export BRISCA_RELAY_PORT=$(cat "$dir/relay.port")
export BRISCA_SSHD_LOG=$dir/sshd.log
export BRISCA_SSHD_DIR=$dir

if [ $paramiko = 1 ]; then
  if "$PY" -c 'import paramiko' 2>/dev/null; then
    "$PY" "$here/paramiko_peer.py" "$dir" >"$dir/peer.log" 2>&1 &
    peer_pid=$!
    for i in $(seq 1 150); do
      [ -s "$dir/peer.ports" ] && break
      kill -0 "$peer_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -s "$dir/peer.ports" ]; then
      export BRISCA_PEER_PORTS=$(cat "$dir/peer.ports")
      export BRISCA_PEER_LOG=$dir/peer.log
    else
      echo "sshd_fixture: the paramiko peer did not start:" >&2
      cat "$dir/peer.log" >&2
    fi
  fi
fi

"$@"
