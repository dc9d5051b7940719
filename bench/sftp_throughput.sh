#!/bin/bash
# Throughput of the SFTP client next to OpenSSH's own sftp client: both move
# the same file up and down over loopback to the same OpenSSH server, with
# the same cipher and MAC, several times each.
#
#   bash bench/sftp_throughput.sh [BUILD_DIR]   (default: build/win64)
#
# Both sides are timed the same way: the transfers only. Each client logs in
# once, untimed, and then times every upload and download on its own (the
# library's program with its own clock; OpenSSH's sftp through "!date"
# lines between its batch commands, which adds a process start of about a
# millisecond to each of its transfers). OpenSSH's client runs a second
# time held to the library's pipeline (-B 4096 -R 4). Printed per direction:
# the best and the median MiB/s of each and the ratios (library / OpenSSH).
#
# BRISCA_BENCH_CIPHER, BRISCA_BENCH_MAC, BRISCA_BENCH_MIB and
# BRISCA_BENCH_RUNS change the cipher (aes128-cbc), the MAC (hmac-sha1), the
# size in MiB (64) and the number of runs (5).
#
# Needs root (the server fixture makes its test user), wine64 and the win64
# build of sftp_throughput_bench. Exits non-zero only when something failed
# (a transfer, a copy that differs), never on the figures.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/win64}
cipher=${BRISCA_BENCH_CIPHER:-aes128-cbc}
mac=${BRISCA_BENCH_MAC:-hmac-sha1}
mib=${BRISCA_BENCH_MIB:-64}
runs=${BRISCA_BENCH_RUNS:-5}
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

echo "cipher $cipher, MAC $mac, $mib MiB over 127.0.0.1, $runs runs each way, transfers only"

# The library: lines "upload <seconds>" / "download <seconds>".
rc=0
ours=$("$build/wine-run.sh" "$exe" "Z:$work/local" "$work/remote" data.bin "$runs" 2>"$work/ours.err") || rc=$?
case $rc in
  0) ;;
  3) echo "Brisca could not connect and log in: $(cat "$work/ours.err")" >&2; exit 1 ;;
  *) echo "Brisca's transfers failed: $(grep -v '^Using username' "$work/ours.err")" >&2; exit 1 ;;
esac
cmp -s "$work/local/data.bin" "$work/remote/data.bin" || { echo "Brisca's upload differs" >&2; exit 1; }
cmp -s "$work/local/data.bin" "$work/local/data.bin.down" || { echo "Brisca's download differs" >&2; exit 1; }

# OpenSSH's client with the user's key (the same server, cipher and MAC):
# one session, a time stamp before and after every transfer. It runs twice:
# as it comes, and held to the library's own pipeline (requests of 4096
# bytes, four in flight), which tells how much of the gap is that pipeline.
sftp_opts=(-q -b - -P "$BRISCA_SSHD_PORT" -i "$BRISCA_SSHD_KEY" -o Ciphers="$cipher" -o MACs="$mac"
  -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes)
batch() {
  for i in $(seq 1 "$runs"); do
    echo '!echo upload-start $(date +%s.%N)'
    echo "put $work/local/data.bin $work/openssh/data.bin"
    echo '!echo upload-end $(date +%s.%N)'
    echo "get $work/openssh/data.bin $work/openssh/data.bin.down"
    echo '!echo download-end $(date +%s.%N)'
  done
}
# openssh_times LABEL [sftp options...]: lines "LABEL upload|download <seconds>".
openssh_times() {
  local label=$1 out
  shift
  rm -f "$work/openssh/data.bin" "$work/openssh/data.bin.down"
  out=$(batch | sftp "$@" "${sftp_opts[@]}" "$BRISCA_SSHD_USER@127.0.0.1" 2>"$work/openssh.err") ||
    { echo "OpenSSH's sftp $* failed: $(cat "$work/openssh.err")" >&2; return 1; }
  cmp -s "$work/local/data.bin" "$work/openssh/data.bin" || { echo "OpenSSH's upload differs" >&2; return 1; }
  cmp -s "$work/local/data.bin" "$work/openssh/data.bin.down" || { echo "OpenSSH's download differs" >&2; return 1; }
  echo "$out" | awk -v l="$label" '
    $1 == "upload-start" { s = $2 }
    $1 == "upload-end" { print l, "upload", $2 - s; s = $2 }
    $1 == "download-end" { print l, "download", $2 - s }'
}
theirs=$(openssh_times theirs)
limited=$(openssh_times limited -B 4096 -R 4)

# Best (from the shortest time) and median MiB/s of each client, and the
# library's figures as a share of OpenSSH's.
{ echo "$ours" | sed 's/^/ours /'; echo "$theirs"; echo "$limited"; } | awk -v mib="$mib" '
  { t[$1 " " $2, ++n[$1 " " $2]] = $3 + 0 }
  function stats(key,    i, j, k, m, v, tmp) {
    m = n[key]
    for (i = 1; i <= m; i++) v[i] = t[key, i]
    for (i = 2; i <= m; i++) { tmp = v[i]; for (j = i - 1; j >= 1 && v[j] > tmp; j--) v[j + 1] = v[j]; v[j + 1] = tmp }
    best[key] = mib / v[1]
    k = int((m + 1) / 2)
    med[key] = (m % 2) ? mib / v[k] : mib / ((v[k] + v[k + 1]) / 2)
  }
  END {
    printf "%-9s %-34s %17s %17s\n", "", "client", "best/median MiB/s", "ratio best/median"
    split("upload download", dirs, " ")
    split("ours theirs limited", who, " ")
    name["ours"] = "Brisca"
    name["theirs"] = "OpenSSH sftp"
    name["limited"] = "OpenSSH sftp -B 4096 -R 4"
    for (d = 1; d <= 2; d++) {
      o = "ours " dirs[d]
      stats(o)
      for (w = 1; w <= 3; w++) {
        k = who[w] " " dirs[d]
        stats(k)
        r = (w == 1) ? "" : sprintf("%7.3f/%.3f", best[o] / best[k], med[o] / med[k])
        printf "%-9s %-34s %8.2f/%-8.2f %17s\n", (w == 1 ? dirs[d] : ""), name[who[w]], best[k], med[k], r
      }
    }
  }'
