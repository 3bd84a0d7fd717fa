#!/usr/bin/env bash
# Takes the README's screenshots under Xvfb: the station's live picture, the
# station reviewing a face crop, the "Auto Crop Control" window beside it, the
# five pages of the "Adjust" sheet, and the photo check: its live hint and its
# results beside a review.
# Run after scripts/build.sh win (or set PD_BIN to another build's bin folder).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${PD_BIN:-$root/build/win/bin}"
out="${PD_SHOTS_OUT:-$root/docs}"
title="Kelvara Portrait Studio"
mkdir -p "$out"

. "$root/scripts/xvfb.sh"
xvfb_start
export WINEPREFIX="${WINEPREFIX:-$root/build/win/wineprefix}" WINEDEBUG=-all
"$root/scripts/wine-prefix.sh"
ctl() { wine "$bin/winctl.exe" "$@" | tr -d '\r'; }
shot() {  # shot FILE WINDOW-TITLE [MORE-TITLES...]: the union of the windows
  local file=$1; shift
  local x0=100000 y0=100000 x1=0 y1=0 x y w h
  for t in "$@"; do
    read -r x y w h < <(ctl rect "$t")
    (( x < x0 )) && x0=$x; (( y < y0 )) && y0=$y
    (( x + w > x1 )) && x1=$((x + w)); (( y + h > y1 )) && y1=$((y + h))
  done
  import -window root -crop "$((x1 - x0))x$((y1 - y0))+${x0}+${y0}" +repage "$file"
  echo "screenshots: $file"
}

rm -f "$WINEPREFIX/drive_c/users/Public/Orrivex_HD+.ini"
wine "$bin/portraitdesk.exe" &
ctl wait "$title" 60000
sleep 3
shot "$out/portraitdesk.png" "$title"

# Auto-zoom to the default eye width from the "Auto Crop Control" window.
ctl click "$title" 1245
ctl wait "Auto Crop Control" 10000
ctl click "Auto Crop Control" 1171
sleep 8
shot "$out/portraitdesk-autocrop.png" "$title" "Auto Crop Control"

# Face crop on, capture, review.
ctl click "$title" 1129
ctl post "$title" 273 1023 0
sleep 4
shot "$out/portraitdesk-review.png" "$title"
ctl post "$title" 273 1028 0
sleep 1

# The five pages of the "Adjust" sheet (PSM_SETCURSEL = 1125 selects a page).
ctl post "$title" 273 1044 0
ctl wait "Adjust" 10000
sleep 1
pages=(flesh-tones advanced capture-type crop photo-check)
for i in 0 1 2 3 4; do
  ctl send "Adjust" 1125 "$i" 0 >/dev/null
  sleep 1
  shot "$out/portraitdesk-adjust-${pages[$i]}.png" "Adjust"
done
ctl close "Adjust"
sleep 1
ctl close "$title"
sleep 1

# The photo check on, the subject lit from one side in front of the plain
# backdrop, the zoom at the default eye width: the live hint, then a capture's
# results beside its review.
ini="$WINEPREFIX/drive_c/users/Public/Orrivex_HD+.ini"
rm -f "$ini"
printf '[Orrivex_HD+]\r\nFace Vertical Offset=425\r\nZoom Position=8857\r\nMinimal Zoom Check=0\r\n[Photo Check]\r\nEnabled=1\r\n' >"$ini"
scene="$(mktemp)"
printf 'backdrop = plain\nside_light = 0.5\nstart_zoom = 8857\n' >"$scene"
VCSIM_CONFIG="Z:$(echo "$scene" | tr / '\\')" wine "$bin/portraitdesk.exe" &
ctl wait "$title" 60000
sleep 3
shot "$out/portraitdesk-photocheck-live.png" "$title"
ctl post "$title" 273 1023 0
ctl wait "Photo Check Results" 20000
sleep 2
shot "$out/portraitdesk-photocheck-review.png" "$title" "Photo Check Results"
ctl post "$title" 273 1028 0
sleep 1
ctl close "$title"
sleep 1
rm -f "$scene" "$ini"
wineserver -k || true
xvfb_stop
