#!/usr/bin/env bash
# Installs what is missing, builds the three trees and runs every test of each
# with ctest: the native tree (portable core with sanitizers), the x64 Windows
# tree and the x86 Windows tree (both under Wine; the x86 programs run under
# 32-bit Wine). The x86 tree builds the programs and runs the tests whose
# outcome depends on the architecture (README, "Running the tests").
#   scripts/test.sh            all three trees
#   PD_TEST_TREES="native win" scripts/test.sh     only those
#   PD_TEST_SERIAL=1 scripts/test.sh               build all, then test one tree after the other
#
# A tree's tests start as soon as that tree is built, while the next tree
# builds: most of a Windows scenario's time is spent waiting (on timers, on the
# programs it drives), so the compiler has the processors meanwhile. The builds
# that overlap tests run at a lower priority, so the tests' programs are never
# kept waiting by them. The x64 tree goes first: its tests take longest. Each
# Windows tree gets an Xvfb display and a Wine prefix of its own, so a window of
# one tree never takes the keyboard focus from a test of the other; within a
# tree the tests run one at a time, since they share one desktop. Each tree's
# output goes to build/<tree>/test.log and is shown when the tree is done.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
read -r -a asked <<<"${PD_TEST_TREES:-native win win32}"
# The order of building (and so of starting the tests): win, win32, native.
trees=()
for tree in win win32 native; do
  for a in "${asked[@]}"; do [ "$a" = "$tree" ] && trees+=("$tree") && break; done
done
for a in "${asked[@]}"; do
  case "$a" in win | win32 | native) ;; *) echo "test.sh: unknown tree $a" >&2; exit 1 ;; esac
done
"$root/scripts/install-deps.sh" || exit 1
if [ -n "${PD_TEST_SERIAL:-}" ]; then
  "$root/scripts/build.sh" "${trees[@]}" || exit 1
fi

jobs="$(nproc 2>/dev/null || echo 2)"
started=$SECONDS
. "$root/scripts/xvfb.sh"
xvfb_pids=()

run_native_tree() {
  ctest --test-dir "$root/build/native" --output-on-failure -j "$jobs"
}

run_windows_tree() {  # run_windows_tree TREE (DISPLAY already set)
  local dir="$root/build/$1"
  export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  "$root/scripts/wine-prefix.sh" </dev/null >/dev/null || return 1
  # One persistent wine server per prefix for the whole run: every test starts faster.
  wineserver -p </dev/null >/dev/null 2>&1
  local rc=0
  ctest --test-dir "$dir" --output-on-failure || rc=1
  wineserver -k 2>/dev/null
  return $rc
}

run_tree() {  # run_tree TREE: runs in a subshell of its own, output to its log
  local tree=$1 t0=$SECONDS rc=0
  case "$tree" in
    native) run_native_tree || rc=1 ;;
    win | win32) run_windows_tree "$tree" || rc=1 ;;
    *) echo "test.sh: unknown tree $tree" >&2; rc=1 ;;
  esac
  echo "test.sh: tree $tree took $((SECONDS - t0)) s"
  return $rc
}

# A display for each Windows tree, started here one after the other so that
# no two pick the same display number. Run one after the other with a DISPLAY
# set, the trees share that display.
declare -A display
for tree in "${trees[@]}"; do
  case "$tree" in
    win | win32)
      if [ -n "${PD_TEST_SERIAL:-}" ] && [ -n "${DISPLAY:-}" ]; then
        display[$tree]=$DISPLAY
        continue
      fi
      saved_display="${DISPLAY:-}"
      xvfb_start || exit 1
      display[$tree]=$DISPLAY
      xvfb_pids+=("$PD_XVFB_PID")
      if [ -n "$saved_display" ]; then export DISPLAY="$saved_display"; else unset DISPLAY; fi
      ;;
  esac
done
stop_displays() {
  local pid
  for pid in "${xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
}
trap stop_displays EXIT

status=0
failed=()
declare -A pid_of
in_tree() {  # in_tree TREE: the tree's run in a subshell, on its own display
  (
    [ -n "${display[$1]:-}" ] && export DISPLAY="${display[$1]}"
    run_tree "$1"
  )
}
started_trees=()
for tree in "${trees[@]}"; do
  log="$root/build/$tree/test.log"
  if [ -n "${PD_TEST_SERIAL:-}" ]; then
    in_tree "$tree" 2>&1 | tee "$log"
    [ "${PIPESTATUS[0]}" -eq 0 ] || { status=1; failed+=("$tree"); }
  else
    t0=$SECONDS
    if [ ${#started_trees[@]} -eq 0 ]; then
      "$root/scripts/build.sh" "$tree"
    else
      nice -n 15 "$root/scripts/build.sh" "$tree"
    fi
    if [ $? -ne 0 ]; then
      echo "test.sh: building tree $tree FAILED" >&2
      status=1
      failed+=("$tree (build)")
      continue
    fi
    echo "test.sh: tree $tree built in $((SECONDS - t0)) s"
    mkdir -p "$(dirname "$log")"
    in_tree "$tree" >"$log" 2>&1 &
    pid_of[$tree]=$!
    started_trees+=("$tree")
  fi
done

if [ -z "${PD_TEST_SERIAL:-}" ]; then
  for tree in "${started_trees[@]}"; do
    wait "${pid_of[$tree]}" || { status=1; failed+=("$tree"); }
    echo "======== tree $tree ========"
    cat "$root/build/$tree/test.log"
  done
fi

echo "test.sh: building and testing took $((SECONDS - started)) s"
if [ $status -eq 0 ]; then echo "test.sh: all tests passed"; else echo "test.sh: FAILURES in ${failed[*]}" >&2; fi
exit $status
