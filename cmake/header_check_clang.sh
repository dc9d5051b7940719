#!/bin/bash
# Compiler launcher of the header check: the command line the tree's
# compiler was given for a header's unit (after this script's own three
# arguments) is handed to clang for its syntax only, with the C++ library
# headers of that compiler, so that a header is checked against what the
# build itself includes; the object file the build expects is left empty.
# clang parses these units several times faster than the cross compiler
# compiles them, and the check needs no code. Through the compiler cache
# when there is one (it keeps a clean parse too): a header whose text and
# includes are unchanged since a run of any clone is not parsed again.
#   header_check_clang.sh CLANG TARGET CXX_INCLUDE_DIRS COMPILER ARGS...
# CXX_INCLUDE_DIRS: the compiler's C++ header folders, separated by ":".
set -u
clang=$1 target=$2 dirs=$3
shift 4
args=(--target="$target" -nostdinc++ -w)
IFS=: read -r -a cxx <<<"$dirs"
for d in "${cxx[@]}"; do args+=(-isystem "$d"); done
out=""
while [ $# -gt 0 ]; do
  case $1 in
    -o) out=$2; shift 2; continue ;;
    -c) args+=(-fsyntax-only) ;;
    # Character sets only change the bytes of string literals.
    -fexec-charset=* | -finput-charset=*) ;;
    *) args+=("$1") ;;
  esac
  shift
done
cache=()
if [ -z "${CCACHE_DISABLE:-}" ] && command -v ccache >/dev/null; then cache=(ccache); fi
"${cache[@]}" "$clang" "${args[@]}" || exit
[ -z "$out" ] || : >"$out"
