#!/bin/bash
# Runs a command beside interactive shells reached over plain TCP: socat
# gives each connection its own bash or tcsh on a pseudo-terminal (as the
# user nobody when run as root), on 127.0.0.1 and free ports. Stops them
# afterwards.
#
#   shell_socat.sh command [args...]
#
# The command sees BRISCA_SHELL_BASH_PORT and BRISCA_SHELL_TCSH_PORT (unset
# when that shell or socat is missing) and BRISCA_CLOSED_PORT, a port that
# nobody listens on.
set -u
free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

user_opt=""
[ "$(id -u)" = 0 ] && user_opt=",su=nobody"
start_shell() {  # variable, shell command line
  local var=$1 cmd=$2 port
  command -v socat >/dev/null || return
  [ -x "${cmd%% *}" ] || return
  for attempt in 1 2 3; do
    port=$(free_port)
    socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork" \
      "EXEC:$cmd,pty,stderr,setsid,sigint,sane,ctty$user_opt" 2>/dev/null &
    local pid=$!
    for i in $(seq 1 50); do
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        pids+=("$pid")
        export "$var=$port"
        return
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
}
start_shell BRISCA_SHELL_BASH_PORT "/bin/bash --norc --noprofile -i"
start_shell BRISCA_SHELL_TCSH_PORT "/usr/bin/tcsh -f -i"
BRISCA_CLOSED_PORT=$(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/closed_port.py")
export BRISCA_CLOSED_PORT
"$@"
