#!/usr/bin/env bash
# Installs what is missing, builds the three trees and runs every test of each
# with ctest: the native tree (portable core with sanitizers), the x64 Windows
# tree and the x86 Windows tree (both under Wine, one Xvfb display shared by all
# tests; the x86 programs run under 32-bit Wine).
#   scripts/test.sh            all three trees
#   PD_TEST_TREES="native win" scripts/test.sh     only those
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
read -r -a trees <<<"${PD_TEST_TREES:-native win win32}"
"$root/scripts/install-deps.sh" || exit 1
"$root/scripts/build.sh" "${trees[@]}" || exit 1

jobs="$(nproc 2>/dev/null || echo 2)"
status=0
failed=()
started=$SECONDS

run_windows_tree() {  # run_windows_tree TREE
  local dir="$root/build/$1"
  export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  "$root/scripts/wine-prefix.sh" </dev/null >/dev/null || return 1
  # One persistent wine server per prefix for the whole run: every test starts faster.
  wineserver -p </dev/null >/dev/null 2>&1
  # One at a time: the Windows tests share one desktop, and a window of one test
  # can take the keyboard focus from another's.
  local rc=0
  ctest --test-dir "$dir" --output-on-failure || rc=1
  wineserver -k 2>/dev/null
  return $rc
}

started_xvfb=""
for tree in "${trees[@]}"; do
  t0=$SECONDS
  case "$tree" in
    native)
      ctest --test-dir "$root/build/native" --output-on-failure -j "$jobs" || { status=1; failed+=(native); }
      ;;
    win|win32)
      if [ -z "${DISPLAY:-}" ]; then
        . "$root/scripts/xvfb.sh"
        xvfb_start || exit 1
        started_xvfb=1
      fi
      run_windows_tree "$tree" || { status=1; failed+=("$tree"); }
      ;;
  esac
  echo "test.sh: tree $tree took $((SECONDS - t0)) s"
done
[ -n "$started_xvfb" ] && xvfb_stop

echo "test.sh: tests took $((SECONDS - started)) s"
if [ $status -eq 0 ]; then echo "test.sh: all tests passed"; else echo "test.sh: FAILURES in ${failed[*]}" >&2; fi
exit $status
