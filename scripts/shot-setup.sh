#!/usr/bin/env bash
# Saves docs/stub-setup-progress.png and docs/setupengine.png: a package of a
# sample program built with packbuilder, installed under Wine; first the stub's
# window while it extracts, then the sample engine's window while it installs.
# Builds what it needs in the given Windows build tree.
#
#   scripts/shot-setup.sh [BUILD_DIR]     (default: build/win)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$root" && realpath -m "${1:-build/win}")"

[ -f "$build/CMakeCache.txt" ] ||
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$build" --target packlauncher packbuilder setupengine winctl -j2 >/dev/null
bin="$build/bin"

. "$root/scripts/xvfb.sh"
started_xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  xvfb_start
  started_xvfb=1
fi
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$root/scripts/wine-prefix.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A program with enough incompressible data that the extraction shows.
mkdir -p "$work/app/docs" "$work/app/media"
for i in $(seq -w 1 40); do head -c 3000000 /dev/urandom > "$work/app/media/clip$i.bin"; done
printf 'Sample Viewer\r\n' > "$work/app/docs/readme.txt"
cp "$bin/winctl.exe" "$work/app/viewer.exe"
"$bin/../wine-run.sh" "$bin/packbuilder.exe" build --out "$work/MySetup.exe" \
  --stub "$bin/packlauncher.exe" --dir "$work/app" --engine "$bin/setupengine.exe" \
  --program-name "Sample Viewer" --level 1 --activity-bar >/dev/null

shot() {  # shot FILE TITLE
  read -r x y w h < <(wine "$bin/winctl.exe" rect "$2" | tr -d '\r')
  mkdir -p "$root/docs"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$root/docs/$1"
  echo "shot-setup: saved docs/$1 (${w}x${h})"
}

SETUPENGINE_LOG="$work/engine.log" wine "$work/MySetup.exe" /EngineDelay=4000 /TargetDir=C:\\users\\Public\\SampleViewer &
setup=$!
status=0
if wine "$bin/winctl.exe" wait "Instally Installation Suite" 30000; then
  # Shots through the extraction; the one whose file bar is nearest half full
  # is kept (the bar's fill has a low red channel, the empty bar a high one).
  best=""; best_distance=2
  for i in $(seq 1 12); do
    sleep 0.2
    # The stub hides its window when the engine starts.
    wine "$bin/winctl.exe" rect "Sample Viewer Setup" >/dev/null 2>&1 && break
    shot "progress-$i.png" "Instally Installation Suite" >/dev/null 2>&1 || continue
    echo "shot-setup: progress shot $i" >&2
    red=$(convert "$root/docs/progress-$i.png" -crop 380x1+76+66 -channel R -separate \
          -format "%[fx:mean]" info: 2>/dev/null || echo 1)
    distance=$(awk -v r="$red" 'BEGIN { d = (1 - r) - 0.5; print (d < 0 ? -d : d) }')
    if awk -v a="$distance" -v b="$best_distance" 'BEGIN { exit !(a < b) }'; then
      best=$i; best_distance=$distance
    fi
  done
  if [ -n "$best" ]; then
    mv "$root/docs/progress-$best.png" "$root/docs/stub-setup-progress.png"
    echo "shot-setup: saved docs/stub-setup-progress.png"
  fi
  rm -f "$root"/docs/progress-*.png
else
  echo "shot-setup: the stub's window did not appear" >&2
  status=1
fi
if wine "$bin/winctl.exe" wait "Sample Viewer Setup" 60000; then
  sleep 1
  shot setupengine.png "Sample Viewer Setup" || { cat "$work/engine.log" >&2; status=1; }
else
  echo "shot-setup: the engine's window did not appear" >&2
  cat "$work/engine.log" >&2 2>/dev/null || true
  status=1
fi
wait "$setup" 2>/dev/null || true
wineserver -k 2>/dev/null || true
[ -n "$started_xvfb" ] && xvfb_stop
exit $status
