#!/usr/bin/env bash
# Creates the Wine prefix named by WINEPREFIX once (wineboot -i), under a lock so
# that tests started in parallel wait for the one that creates it.
#
# A prefix made while only 64-bit Wine was installed has no 32-bit system folder
# (syswow64). Once 32-bit Wine is installed, Wine's loader needs that folder for
# every program, 64-bit ones included ("could not load kernel32.dll"), so such a
# prefix is removed and made anew.
set -u
: "${WINEPREFIX:?WINEPREFIX must be set}"

wine32_installed() {
  [ -x /usr/lib/wine/wine ] || [ -d /usr/lib/i386-linux-gnu/wine/i386-windows ]
}
prefix_usable() {
  [ -f "$WINEPREFIX/.pd-ready" ] || return 1
  ! wine32_installed || [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]
}

prefix_usable && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
prefix_usable && exit 0
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
if [ -f "$WINEPREFIX/.pd-ready" ]; then
  echo "wine-prefix: $WINEPREFIX lacks the 32-bit system folder that 32-bit Wine needs; making it anew" >&2
  wineserver -k 2>/dev/null
  rm -rf "$WINEPREFIX"
fi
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
