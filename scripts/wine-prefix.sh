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
wineserver -w
touch "$WINEPREFIX/.pd-ready"
