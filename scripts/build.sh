#!/usr/bin/env bash
# Configures and builds the trees named on the command line (win, native; both
# when none is named) under build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(win native)

for tree in "${trees[@]}"; do
  dir="$root/build/$tree"
  case "$tree" in
    win)
      [ -f "$dir/CMakeCache.txt" ] || cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
      ;;
    native)
      [ -f "$dir/CMakeCache.txt" ] || cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Debug \
        -DPD_SANITIZE=ON >/dev/null
      ;;
    *) echo "build.sh: unknown tree $tree" >&2; exit 2 ;;
  esac
  cmake --build "$dir" -j "$jobs"
done
