#!/bin/bash
# Runs a command (inside sshd_fixture.sh) with the users of the shell tests:
# a bash user, a tcsh user and a zsh user with the fixture user's password,
# made once per machine. The zsh user has no startup files, as a new zsh
# account (its first login shows zsh's configuration menu). Also gives a
# local port that nobody listens on.
#
#   shell_users.sh command [args...]
#
# The command sees BRISCA_BASH_USER, BRISCA_TCSH_USER and BRISCA_ZSH_USER
# (unset when the user could not be made) and BRISCA_CLOSED_PORT.
set -u
if [ "$(id -u)" = 0 ] && [ -z "${BRISCA_SSHD_SKIP:-}" ] && [ -n "${BRISCA_SSHD_PASSWORD:-}" ]; then
  made=$(
    (
      flock 9
      for entry in briscabash:/bin/bash briscatcsh:/usr/bin/tcsh briscazsh:/usr/bin/zsh; do
        name=${entry%%:*}
        shell=${entry#*:}
        [ -x "$shell" ] || continue
        if ! getent passwd "$name" >/dev/null; then
          useradd -m -s "$shell" "$name" >/dev/null 2>&1 || continue
        fi
        echo "$name:$BRISCA_SSHD_PASSWORD" | chpasswd 2>/dev/null || continue
        if [ "$name" = briscazsh ]; then
          home=$(getent passwd "$name" | cut -d: -f6)
          rm -f "$home/.zshenv" "$home/.zprofile" "$home/.zshrc" "$home/.zlogin"
        fi
        echo "$name"
      done
    ) 9>/tmp/brisca-shell-users.lock
  )
  for name in $made; do
    case $name in
      briscabash) export BRISCA_BASH_USER=$name ;;
      briscatcsh) export BRISCA_TCSH_USER=$name ;;
      briscazsh) export BRISCA_ZSH_USER=$name ;;
    esac
  done
fi
# A directory that the test users may write to, for the SFTP tests.
if [ -n "${BRISCA_SSHD_DIR:-}" ]; then
  mkdir -p "$BRISCA_SSHD_DIR/sftp-remote" "$BRISCA_SSHD_DIR/sftp-local"
  chmod 777 "$BRISCA_SSHD_DIR/sftp-remote"
fi
# A port that nobody listens on.
BRISCA_CLOSED_PORT=$(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/closed_port.py")
export BRISCA_CLOSED_PORT
exec "$@"
