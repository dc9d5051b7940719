# Sourced by main.sh and test.sh: installs Debian packages that are missing.
# Usage: zor_need_packages pkg...
zor_need_packages() {
  missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  if [ -n "$missing" ]; then
    echo "== installing:$missing"
    if [ -z "${ZOR_APT_UPDATED:-}" ]; then
      apt-get update -qq
      ZOR_APT_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
  fi
}

ZOR_JOBS=${ZOR_JOBS:-$(nproc)}

# zor_configure BUILD_DIR TOOLCHAIN [cmake args...]
zor_configure() {
  dir=$1; tc=$2; shift 2
  cmake -S "$ZOR_ROOT" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ZOR_ROOT/cmake/toolchain-$tc.cmake" "$@" >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; return 1; }
}
