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

# zor_configure_again_if_tools_came BUILD_DIR: a tree configured while a
# program it looks for was missing keeps that program's "not found" in its
# cache, and building it does not look again (a tree configured before
# mingw-w64-tools was installed never builds GreltShim). When packages were
# installed since the tree was configured, it configures again, keeping its
# settings: cmake looks again for every program it did not find.
zor_configure_again_if_tools_came() {
  dir=$1
  [ -f "$dir/CMakeCache.txt" ] || return 0
  grep -q '^[A-Za-z0-9_]*:FILEPATH=.*-NOTFOUND$' "$dir/CMakeCache.txt" || return 0
  [ /var/lib/dpkg/status -nt "$dir/CMakeCache.txt" ] || return 0
  echo "== configuring $dir again: packages came since it looked for its tools"
  cmake "$dir" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  # Looked again: the cache is newer than the packages now, found or not.
  touch "$dir/CMakeCache.txt"
}

# zor_configure_win64 BUILD_DIR [cmake args...]: the x86_64 Windows tree as
# tools/test.sh builds it (tools/gui.sh builds the same, so that either finds
# the other's compiles in the tree and the compiler cache). Each library
# compiles as one unit (cmake/ZorUnity.cmake): every file of the window layer
# parses the same large headers, so this takes a fraction of the time. No
# debug information: with it every test program's link reads and writes
# several times the bytes. Configure a tree of your own to debug under wine.
zor_configure_win64() {
  dir=$1; shift
  zor_configure "$dir" win64 -DZOR_UNITY=ON "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "$@"
}

# The compiler cache shared by every clone on this machine: paths below the
# clone's root are made relative, so a fresh clone finds what the last one
# compiled.
zor_ccache_env() {
  export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zor-ccache}
  export CCACHE_BASEDIR=$ZOR_ROOT CCACHE_NOHASHDIR=1
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-30G}
}
