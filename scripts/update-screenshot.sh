#!/usr/bin/env bash
# Takes the README's screenshot of the update agent's download question under
# Xvfb: runs the good-update scenario against the HTTP test server and captures
# the box over the sample program when the scenario asks for it.
# Run after building update_e2e in build/win.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${PD_BIN:-$root/build/win/bin}"
out="$root/docs"
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT

. "$root/scripts/xvfb.sh"
[ -n "${DISPLAY:-}" ] || xvfb_start
export WINEPREFIX="${WINEPREFIX:-$root/build/win/wineprefix}" WINEDEBUG=-all
"$root/scripts/wine-prefix.sh"
export PD_E2E_SHOT_DIR="Z:$(printf '%s' "$shots" | tr '/' '\\')"

bash "$root/tests/http_server/with_server.sh" "$root/tests/http_server/server.py" \
  "$root/build/win/wine-run.sh" "$bin/update_e2e.exe" --gtest_filter='*GoodUpdate*' &
test_pid=$!
for _ in $(seq 1 600); do
  for rect in "$shots"/*.rect; do
    [ -e "$rect" ] || continue
    read -r x y w h < "$rect" || true
    name="$(basename "$rect" .rect)"
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out/$name.png"
    cp "$out/$name.png" "$shots/$name.png"
    rm -f "$rect"
    echo "update-screenshot: $out/$name.png"
  done
  kill -0 "$test_pid" 2>/dev/null || break
  sleep 0.5
done
wait "$test_pid"
