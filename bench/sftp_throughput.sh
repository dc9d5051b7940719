#!/bin/bash
# Throughput of the SFTP client next to OpenSSH's own sftp client: both move
# a 64 MiB file up and down over loopback to the same OpenSSH server, with
# the same cipher and MAC; prints MiB/s of each and their ratio.
#
#   bash bench/sftp_throughput.sh [BUILD_DIR]   (default: build/win64)
#
# BRISCA_BENCH_CIPHER, BRISCA_BENCH_MAC and BRISCA_BENCH_MIB change the
# cipher (aes128-cbc), the MAC (hmac-sha1) and the size in MiB (64).
#
# Needs root (the server fixture makes its test user), wine64 and the win64
# build of sftp_throughput_bench.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/win64}
cipher=${BRISCA_BENCH_CIPHER:-aes128-cbc}
mac=${BRISCA_BENCH_MAC:-hmac-sha1}
mib=${BRISCA_BENCH_MIB:-64}
exe=$build/bench/sftp_throughput_bench.exe
[ -f "$exe" ] || { echo "no $exe: build the win64 configuration first" >&2; exit 1; }

if [ -z "${BRISCA_SSHD_PORT:-}" ]; then
  exec bash "$root/ssh/tests/sshd_fixture.sh" --config "Ciphers $cipher" --config "MACs $mac" -- bash "$0" "$build"
fi
[ -z "${BRISCA_SSHD_SKIP:-}" ] || { echo "cannot start the server: $BRISCA_SSHD_SKIP" >&2; exit 1; }

work=$BRISCA_SSHD_DIR/bench
mkdir -p "$work/local" "$work/remote" "$work/openssh"
chmod 777 "$work/remote" "$work/openssh"
head -c $((mib * 1024 * 1024)) /dev/urandom > "$work/local/data.bin"

echo "cipher $cipher, MAC $mac, $mib MiB over 127.0.0.1"
rc=0
ours=$("$build/wine-run.sh" "$exe" "Z:$work/local" "$work/remote" data.bin) || rc=$?
case $rc in
  0)
    cmp -s "$work/local/data.bin" "$work/remote/data.bin" || { echo "upload differs" >&2; exit 1; }
    cmp -s "$work/local/data.bin" "$work/local/data.bin.down" || { echo "download differs" >&2; exit 1; }
    ;;
  3) echo "Brisca could not connect and log in" >&2; exit 1 ;;
  *) echo "Brisca's transfers failed (exit code $rc)" >&2; exit 1 ;;
esac

# OpenSSH's client with the user's key (the same server, cipher and MAC).
sftp_opts=(-q -b - -P "$BRISCA_SSHD_PORT" -i "$BRISCA_SSHD_KEY" -o Ciphers="$cipher" -o MACs="$mac"
  -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes)
t() { date +%s.%N; }
a=$(t)
echo "put $work/local/data.bin $work/openssh/data.bin" | sftp "${sftp_opts[@]}" "$BRISCA_SSHD_USER@127.0.0.1" >/dev/null
b=$(t)
echo "get $work/openssh/data.bin $work/openssh/data.bin.down" | sftp "${sftp_opts[@]}" "$BRISCA_SSHD_USER@127.0.0.1" >/dev/null
c=$(t)

awk -v mib="$mib" -v ours="$ours" -v a="$a" -v b="$b" -v c="$c" 'BEGIN {
  ou = mib / (b - a); od = mib / (c - b);
  printf "%-9s %15s %15s %8s\n", "", "Brisca", "OpenSSH", "ratio";
  n = split(ours, l, "\n");
  for (i = 1; i <= n; i++) {
    split(l[i], f, " ");
    if (f[1] == "upload") split(l[i], u, " ");
    if (f[1] == "download") split(l[i], d, " ");
  }
  printf "%-9s %9.2f MiB/s %9.2f MiB/s %8.3f\n", "upload", u[3], ou, u[3] / ou;
  printf "%-9s %9.2f MiB/s %9.2f MiB/s %8.3f\n", "download", d[3], od, d[3] / od;
}'
