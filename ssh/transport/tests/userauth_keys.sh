#!/bin/bash
# Runs inside sshd_fixture.sh: adds the login tests' keys to the fixture's
# directory, then runs the command. Key files of the library's own format are
# written from PEM keys by crypto/tests/make_key_files.py:
#   rsa.zkey, rsa_pass.zkey    the fixture's authorized RSA key
#   dsa.zkey, dsa_pass.zkey    a DSA key, authorized here
#   stranger.zkey              an RSA key the server does not know
#   rsa.pem.pub, dsa.pem.pub   the public keys in PEM form (for openssl)
# Passphrases: "rsa secret" and "dsa secret". Comments: "rsa key",
# "rsa key with passphrase", "dsa key", "dsa key with passphrase", "stranger".
set -u
here=$(cd "$(dirname "$0")" && pwd)
make_key_files=$here/../../crypto/tests/make_key_files.py

if [ -z "${BRISCA_SSHD_SKIP:-}" ] && [ -n "${BRISCA_SSHD_DIR:-}" ]; then
  dir=$BRISCA_SSHD_DIR
  ssh-keygen -q -t dsa -m PEM -N "" -f "$dir/client_dsa" </dev/null
  ssh-keygen -q -t rsa -b 1024 -m PEM -N "" -f "$dir/stranger_rsa" </dev/null
  cat "$dir/client_dsa.pub" >>"$dir/authorized_keys"
  mk() { /usr/bin/python3 "$make_key_files" "$@" || { echo "userauth_keys: cannot write $3" >&2; exit 1; }; }
  mk "$BRISCA_SSHD_KEY" ssh2 "$dir/rsa.zkey" --comment "rsa key"
  mk "$BRISCA_SSHD_KEY" ssh2 "$dir/rsa_pass.zkey" --comment "rsa key with passphrase" --passphrase "rsa secret"
  mk "$dir/client_dsa" ssh2 "$dir/dsa.zkey" --comment "dsa key"
  mk "$dir/client_dsa" ssh2 "$dir/dsa_pass.zkey" --comment "dsa key with passphrase" --passphrase "dsa secret"
  mk "$dir/stranger_rsa" ssh2 "$dir/stranger.zkey" --comment "stranger"
  openssl pkey -in "$BRISCA_SSHD_KEY" -pubout -out "$dir/rsa.pem.pub" 2>/dev/null
  openssl pkey -in "$dir/client_dsa" -pubout -out "$dir/dsa.pem.pub" 2>/dev/null
fi
exec "$@"
