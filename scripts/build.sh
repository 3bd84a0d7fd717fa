#!/usr/bin/env bash
# Configures and builds the trees named on the command line under build/:
#   native  the portable core and its tests, Debug with AddressSanitizer and UBSan
#   win     the Windows programs for x64 (mingw-w64, Release)
#   win32   the Windows programs for x86 (mingw-w64, Release): the station for a
#           32-bit camera library, with only the tests whose outcome depends on
#           the architecture (PD_ARCH_TESTS_ONLY; the others run in the win tree)
# With no tree named: win and native. ccache, when installed, caches every
# compile (CMAKE_<LANG>_COMPILER_LAUNCHER; an existing setting is kept). A new
# tree is made for Ninja when it is installed; an existing tree keeps its
# generator and is configured again with its tree's options.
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

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)

# Processor seconds used so far by the programs this script waited for
# (compilers, linker, ninja), user plus system, into the variable cpu: from the
# second line of `times`, which must run in this shell (a subshell has its own).
children_cpu_seconds() {
  local file
  file="$(mktemp)"
  times >"$file"
  cpu=$(sed -n 2p "$file" | awk '{
    s = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); s += p[1] * 60 + p[2] }
    printf "%d", s
  }')
  rm -f "$file"
}

for tree in "${trees[@]}"; do
  dir="$root/build/$tree"
  case "$tree" in
    win)    options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
                     -DPD_ARCH_TESTS_ONLY=OFF) ;;
    win32)  options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake"
                     -DPD_ARCH_TESTS_ONLY=ON) ;;
    native) options=(-DCMAKE_BUILD_TYPE=Debug -DPD_SANITIZE=ON) ;;
    *) echo "build.sh: unknown tree $tree" >&2; exit 2 ;;
  esac
  t0=$SECONDS
  children_cpu_seconds
  cpu0=$cpu
  if [ -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$dir" "${options[@]}" >/dev/null
  else
    cmake -S "$root" -B "$dir" "${generator[@]}" "${options[@]}" "${launcher[@]}" >/dev/null
  fi
  cmake --build "$dir" -j "$jobs"
  children_cpu_seconds
  echo "build.sh: tree $tree took $((SECONDS - t0)) s, $((cpu - cpu0)) processor s"
done
