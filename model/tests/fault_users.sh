#!/bin/bash
# Runs a command (inside ssh/tests/sshd_fixture.sh) with what the tests of
# runs against misbehaving hosts need, made once per machine:
#   - the users zorfault1 .. zorfault7 (login shell sh, the fixture user's
#     password), one per shard of the tests (the last for the program's
#     own test), so that each can count the processes its user left
#     behind; their .profile waits while the
#     file ~/.hold-login exists, after leaving ~/login-reached, so that a
#     test can catch a login before its first prompt;
#   - the user zorzshnew, whose login shell is zsh with no startup files
#     (a new account: zsh greets it with its first-login menu; a test
#     removes any a run made before it runs);
#   - fault_proxy.py in front of the fixture's server.
#
#   fault_users.sh command [args...]
#
# The command sees ZOR_FAULT_USERS ("zorfault1 ..."), ZOR_ZSH_USER (unset
# when zsh is missing), ZOR_FAULT_PROXY_PORT and ZOR_FAULT_PROXY_DIR.
set -u
here=$(cd "$(dirname "$0")" && pwd)
proxy_pid=""
proxy_dir=""
cleanup() {
  [ -n "$proxy_pid" ] && kill "$proxy_pid" 2>/dev/null && wait "$proxy_pid" 2>/dev/null
  [ -n "$proxy_dir" ] && rm -rf "$proxy_dir"
}
if [ "$(id -u)" = 0 ] && [ -z "${BRISCA_SSHD_SKIP:-}" ] && [ -n "${BRISCA_SSHD_PASSWORD:-}" ]; then
  made=$(
    (
      flock 9
      for i in 1 2 3 4 5 6 7; do
        name=zorfault$i
        getent passwd "$name" >/dev/null || useradd -m -s /bin/sh "$name" >/dev/null 2>&1 || continue
        echo "$name:$BRISCA_SSHD_PASSWORD" | chpasswd 2>/dev/null || continue
        home=$(getent passwd "$name" | cut -d: -f6)
        cat >"$home/.profile" <<'EOF'
# A test holds the login here before its first prompt.
if [ -e "$HOME/.hold-login" ]; then
  : >"$HOME/login-reached"
  while [ -e "$HOME/.hold-login" ]; do sleep 0.1; done
fi
EOF
        chown "$name" "$home/.profile"
        echo "$name"
      done
      if [ -x /usr/bin/zsh ]; then
        getent passwd zorzshnew >/dev/null || useradd -m -s /usr/bin/zsh zorzshnew >/dev/null 2>&1
        if echo "zorzshnew:$BRISCA_SSHD_PASSWORD" | chpasswd 2>/dev/null; then
          home=$(getent passwd zorzshnew | cut -d: -f6)
          rm -f "$home"/.zshrc "$home"/.zshenv "$home"/.zprofile "$home"/.zlogin
          echo zsh:zorzshnew
        fi
      fi
    ) 9>/tmp/zor-fault-users.lock
  )
  users=""
  for name in $made; do
    case $name in
      zsh:*) export ZOR_ZSH_USER=${name#zsh:} ;;
      *) users="$users $name" ;;
    esac
  done
  export ZOR_FAULT_USERS=${users# }
  proxy_dir=$(mktemp -d /tmp/zor-fault-proxy-XXXXXX)
  chmod 777 "$proxy_dir"
  /usr/bin/python3 "$here/fault_proxy.py" "$BRISCA_SSHD_PORT" "$proxy_dir" "${BRISCA_SSHD_LOG:-}" \
    >"$proxy_dir/proxy.log" 2>&1 &
  proxy_pid=$!
  for i in $(seq 1 100); do
    [ -s "$proxy_dir/port" ] && break
    sleep 0.1
  done
  if [ -s "$proxy_dir/port" ]; then
    export ZOR_FAULT_PROXY_PORT=$(cat "$proxy_dir/port") ZOR_FAULT_PROXY_DIR=$proxy_dir
  else
    echo "fault_users: the proxy did not start:" >&2
    cat "$proxy_dir/proxy.log" >&2
  fi
fi
trap cleanup EXIT
"$@"
