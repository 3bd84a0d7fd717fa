#!/usr/bin/env bash
# Installs what is missing, builds the Windows tree and starts the station on the
# simulated camera under Wine. With a display it opens in a window and runs until
# you close it. Without one it runs under Xvfb for a few seconds, saves a
# screenshot of the main window as out/portraitdesk.png and closes the station
# (which saves its settings as on any close).
# PD_TREE=win32 runs the x86 station (build/win32) instead of the x64 one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tree="${PD_TREE:-win}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$tree"

bin="$root/build/$tree/bin"
title="Kelvara Portrait Studio"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ -n "${DISPLAY:-}" ] && [ -z "${PD_SCREENSHOT:-}" ]; then
  # A window of its own on the user's display: a prefix without a virtual desktop.
  export WINEPREFIX="$root/build/$tree/wineprefix-interactive" PD_VIRTUAL_DESKTOP=none
  "$root/scripts/wine-prefix.sh"
  exec wine "$bin/portraitdesk.exe"
fi

. "$root/scripts/xvfb.sh"
started_xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  xvfb_start
  started_xvfb=1
fi
export WINEPREFIX="$root/build/$tree/wineprefix"
"$root/scripts/wine-prefix.sh"

wine "$bin/portraitdesk.exe" &
station=$!
status=0
if wine "$bin/winctl.exe" wait "$title" 60000; then
  sleep "${PD_DEMO_SECONDS:-4}"
  read -r x y w h < <(wine "$bin/winctl.exe" rect "$title" | tr -d '\r')
  mkdir -p "$root/out"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$root/out/portraitdesk.png"
  echo "run-station: saved out/portraitdesk.png (${w}x${h})"
  wine "$bin/winctl.exe" close "$title"
else
  echo "run-station: the station window did not appear" >&2
  status=1
fi
wait "$station" || status=$?
echo "run-station: the station ended with exit code $status"
wineserver -k 2>/dev/null || true
[ -n "$started_xvfb" ] && xvfb_stop
exit $status
