#!/usr/bin/env bash
# Installs what is missing, builds both trees and runs every test of both with
# ctest: the native tree (portable core with sanitizers) and the Windows tree
# (under Wine, on one Xvfb display shared by all tests).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" || exit 1
"$root/scripts/build.sh" native win || exit 1

jobs="$(nproc 2>/dev/null || echo 2)"
status=0
ctest --test-dir "$root/build/native" --output-on-failure -j "$jobs" || status=1

. "$root/scripts/xvfb.sh"
started_xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  xvfb_start || exit 1
  started_xvfb=1
fi
export WINEPREFIX="$root/build/win/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$root/scripts/wine-prefix.sh" </dev/null >/dev/null || exit 1
# One persistent wine server for the whole run: every test starts faster.
wineserver -p </dev/null >/dev/null 2>&1
# One at a time: the Windows tests share one desktop, and a window of one test
# can take the keyboard focus from another's.
ctest --test-dir "$root/build/win" --output-on-failure || status=1
wineserver -k 2>/dev/null
[ -n "$started_xvfb" ] && xvfb_stop

if [ $status -eq 0 ]; then echo "test.sh: all tests passed"; else echo "test.sh: FAILURES" >&2; fi
exit $status
