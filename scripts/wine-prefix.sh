#!/usr/bin/env bash
# Creates the Wine prefix named by WINEPREFIX once (wineboot -i), under a lock so
# that tests started in parallel wait for the one that creates it.
set -u
: "${WINEPREFIX:?WINEPREFIX must be set}"
[ -f "$WINEPREFIX/.pd-ready" ] && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$WINEPREFIX/.pd-ready" ] && exit 0
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
echo "wine-prefix: creating $WINEPREFIX" >&2
wineboot -i >/dev/null 2>&1
# Programs run inside one Wine virtual desktop unless PD_VIRTUAL_DESKTOP=none:
# Wine then draws the window frames itself (there is no window manager under
# Xvfb), so screenshots show captions, and every tool sees the same desktop.
desktop="${PD_VIRTUAL_DESKTOP:-1280x1024}"
if [ "$desktop" != none ]; then
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop" /f >/dev/null 2>&1
fi
wineserver -w
touch "$WINEPREFIX/.pd-ready"
