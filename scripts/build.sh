#!/usr/bin/env bash
# Configures and builds the trees named on the command line under build/:
#   native  the portable core and its tests, Debug with AddressSanitizer and UBSan
#   win     the Windows programs for x64 (mingw-w64, Release)
#   win32   the Windows programs for x86 (mingw-w64, Release): the station for a
#           32-bit camera library
# With no tree named: win and native. ccache, when installed, caches every
# compile (CMAKE_<LANG>_COMPILER_LAUNCHER; an existing setting is kept).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(win native)

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
            -DCMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}")
fi

for tree in "${trees[@]}"; do
  dir="$root/build/$tree"
  case "$tree" in
    win)    options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake") ;;
    win32)  options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake") ;;
    native) options=(-DCMAKE_BUILD_TYPE=Debug -DPD_SANITIZE=ON) ;;
    *) echo "build.sh: unknown tree $tree" >&2; exit 2 ;;
  esac
  [ -f "$dir/CMakeCache.txt" ] || cmake -S "$root" -B "$dir" "${options[@]}" "${launcher[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
done
