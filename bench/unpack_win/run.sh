#!/usr/bin/env bash
# The extraction under Wine against references in the same run:
#   1. 5,000 files of 20 KB: the setup run's unpacking against a bare Win32 loop
#      (unpack_win_bench.exe alone; target ratio <= 1.3);
#   2. the 200 MB mixed package of bench/unpack: extracted under Wine by the
#      setup run's unpacking against the native extraction of the same file.
#
# scripts/bench.sh runs it with the Windows tree (build/win); the native
# Release tree is build/bench, where unpack_bench is built when missing:
#   DISPLAY=:N bench/unpack_win/run.sh [WIN_TREE [NATIVE_TREE]]
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
win="$(cd "${1:-$root/build/win}" && pwd)"
native="$(cd "${2:-$root/build/bench}" && pwd)"
bench_exe="$win/bin/unpack_win_bench.exe"
[ -f "$win/bin/unpack_win_bench.exe" ] || bench_exe="$win/bench/unpack_win/unpack_win_bench.exe"
native_exe="$native/bench/unpack/unpack_bench"
[ -x "$native_exe" ] || cmake --build "$native" --target unpack_bench -j 2 >/dev/null
[ -x "$win/wine-run.sh" ] && [ -f "$bench_exe" ] && [ -x "$native_exe" ] || {
  echo "run.sh: build unpack_win_bench in $win and unpack_bench in $native first" >&2
  exit 2
}

"$win/wine-run.sh" "$bench_exe" || exit 1

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$native_exe" --write-mixed "$work/mixed.pkg" || exit 1
native_s="$("$native_exe" --time-extract "$work/mixed.pkg" "$work/native" | tail -n 1)"
wine_out="$("$win/wine-run.sh" "$bench_exe" --extract "Z:$work/mixed.pkg" "Z:$work/wine" | tr -d '\r')"
wine_s="$(printf '%s\n' "$wine_out" | tail -n 1)"
wine_alone="$(printf '%s\n' "$wine_out" | grep '^unpacker alone' | sed 's/.*: //; s/ s$//')"
awk -v w="$wine_s" -v a="$wine_alone" -v n="$native_s" 'BEGIN {
  printf "%-44s %8.3f s  native    %8.3f s  ratio %6.3f\n", "200 MB mixed package, extraction under Wine", w, n, w / n
  printf "%-44s %8.3f s  native    %8.3f s  ratio %6.3f\n", "  of which the unpacker alone (no window)", a, n, a / n }'
