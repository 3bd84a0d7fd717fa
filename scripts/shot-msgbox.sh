#!/usr/bin/env bash
# Saves docs/stub-message-box.png: the stub's error box (no owner, so its
# caption is the bold heading, with Retry and Cancel) as msgbox_demo.exe shows
# it under Wine. Builds what it needs in the given Windows build tree.
#
#   scripts/shot-msgbox.sh [BUILD_DIR]     (default: build/win)
#
# The prefix runs one Wine virtual desktop at 0,0 of the X screen, so the box's
# window rectangle is also its place on the X screen.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$root" && realpath -m "${1:-build/win}")"
title="Error"

[ -f "$build/CMakeCache.txt" ] ||
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$build" --target msgbox_demo winctl -j2 >/dev/null
bin="$build/bin"

. "$root/scripts/xvfb.sh"
started_xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  xvfb_start
  started_xvfb=1
fi
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$root/scripts/wine-prefix.sh"

wine "$bin/msgbox_demo.exe" >/dev/null &
demo=$!
status=0
if wine "$bin/winctl.exe" wait "$title" 30000; then
  sleep 1  # let the box paint
  read -r x y w h < <(wine "$bin/winctl.exe" rect "$title" | tr -d '\r')
  mkdir -p "$root/docs"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$root/docs/stub-message-box.png"
  echo "shot-msgbox: saved docs/stub-message-box.png (${w}x${h})"
  wine "$bin/winctl.exe" close "$title" >/dev/null
else
  echo "shot-msgbox: the box did not appear" >&2
  status=1
fi
# The demo ends with its box; whatever it left running ends with the prefix.
wineserver -k 2>/dev/null || true
wait "$demo" 2>/dev/null || true
[ -n "$started_xvfb" ] && xvfb_stop
exit $status
