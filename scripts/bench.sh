#!/usr/bin/env bash
# Builds what the benchmarks need and runs every benchmark of bench/, then prints
# one table of their ratios with the targets.
#
#   scripts/bench.sh [NAME...]     only the benchmarks whose name contains NAME
#
# Every folder of bench/ names its programs in its CMakeLists.txt. They are
# built in a native Release tree without sanitizers (build/bench) and, when they
# exist for Windows, in the Windows tree (build/win, Release, as scripts/build.sh
# makes it). A folder with a run.sh is run through it (with the Windows tree
# when its programs are Windows programs); any other program is run directly,
# natively or under Wine. A benchmark that cannot be built or fails shows as a
# failed row; the others still run. Each output is kept in build/bench/logs/.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
native="$root/build/bench"
win="$root/build/win"
logs="$native/logs"
filters=("$@")
jobs="$(nproc 2>/dev/null || echo 2)"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
            -DCMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}")
fi
[ -f "$native/CMakeCache.txt" ] || cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release \
  -DPD_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null || { echo "bench: configuring $native failed" >&2; exit 1; }
[ -f "$win/CMakeCache.txt" ] || cmake -S "$root" -B "$win" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" "${launcher[@]}" >/dev/null ||
  echo "bench: configuring $win failed; the Windows benchmarks will fail" >&2
mkdir -p "$logs"

# The targets of each tree, listed once.
cmake --build "$native" --target help >"$logs/targets.native" 2>/dev/null
cmake --build "$win" --target help >"$logs/targets.win" 2>/dev/null
has_target() {  # has_target TREE NAME
  local list="$logs/targets.native"
  [ "$1" = "$win" ] && list="$logs/targets.win"
  grep -qE "^\.\.\. $2( |\$)" "$list"
}
wanted() {
  [ ${#filters[@]} -eq 0 ] && return 0
  local f
  for f in "${filters[@]}"; do [[ "$1" == *"$f"* ]] && return 0; done
  return 1
}

rows="$logs/rows.tsv"
: >"$rows"
failed() {  # failed NAME WHY
  printf '%s\t%s\t-\t-\tFAILED\n' "$1" "$2" >>"$rows"
  echo "bench: $1: $2" >&2
}
record() {  # record NAME LOG: the rows of a finished benchmark
  python3 "$root/scripts/bench_rows.py" "$1" <"$2" >>"$rows"
}

wine_ready=""
start_wine() {
  [ -n "$wine_ready" ] && return 0
  . "$root/scripts/xvfb.sh"
  if [ -z "${DISPLAY:-}" ]; then xvfb_start || return 1; fi
  export WINEPREFIX="$win/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  "$root/scripts/wine-prefix.sh" </dev/null >/dev/null || return 1
  wineserver -p </dev/null >/dev/null 2>&1
  wine_ready=1
}

for cmakelists in "$root"/bench/*/CMakeLists.txt; do
  folder="$(dirname "$cmakelists")"
  group="$(basename "$folder")"
  programs=$(sed -n 's/^[[:space:]]*add_executable(\([A-Za-z0-9_]*\).*/\1/p' "$cmakelists")
  [ -n "$programs" ] || continue

  if [ -x "$folder/run.sh" ] || [ -f "$folder/run.sh" ]; then
    wanted "$group" || continue
    tree="$native"
    for p in $programs; do has_target "$win" "$p" && tree="$win"; done
    for p in $programs; do
      has_target "$tree" "$p" || continue
      cmake --build "$tree" --target "$p" -j "$jobs" >"$logs/$group.build.log" 2>&1 ||
        { failed "$group" "build of $p failed (see $logs/$group.build.log)"; continue 2; }
    done
    [ "$tree" = "$win" ] && { start_wine || { failed "$group" "Wine/Xvfb did not start"; continue; }; }
    echo "bench: running bench/$group/run.sh" >&2
    if bash "$folder/run.sh" "$tree" >"$logs/$group.log" 2>&1; then
      record "$group" "$logs/$group.log"
    else
      failed "$group" "exit $? (see $logs/$group.log)"
    fi
    continue
  fi

  for p in $programs; do
    for tree in "$native" "$win"; do
      has_target "$tree" "$p" || continue
      if [ "$tree" = "$win" ]; then name="$p (Wine)"; else name="$p"; fi
      wanted "$name" || continue
      log="$logs/${p}$([ "$tree" = "$win" ] && echo .wine).log"
      if ! cmake --build "$tree" --target "$p" -j "$jobs" >"$log" 2>&1; then
        failed "$name" "build failed (see $log)"
        continue
      fi
      echo "bench: running $name" >&2
      if [ "$tree" = "$win" ]; then
        start_wine || { failed "$name" "Wine/Xvfb did not start"; continue; }
        "$win/wine-run.sh" "$win/bin/$p.exe" >"$log" 2>&1
      else
        (cd "$native" && "$native/bench/$group/$p") >"$log" 2>&1
      fi
      status=$?
      if [ $status -eq 0 ]; then record "$name" "$log"; else failed "$name" "exit $status (see $log)"; fi
    done
  done
done

[ -n "$wine_ready" ] && wineserver -k 2>/dev/null
declare -F xvfb_stop >/dev/null && xvfb_stop

echo
python3 - "$rows" <<'PY'
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if line.strip()]
head = ["benchmark", "measurement", "value", "target", "verdict"]
widths = [max(len(r[i]) for r in rows + [head]) for i in range(5)]
line = lambda r: "  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip()
print(line(head))
print(line(["-" * w for w in widths]))
for r in rows:
    print(line(r))
PY
! grep -qP '\t(FAILED|MISSED)$' "$rows"
