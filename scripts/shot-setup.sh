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
mkdir -p "$work/app/docs"
head -c 120000000 /dev/urandom > "$work/app/media.bin"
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

wine "$work/MySetup.exe" /EngineDelay=4000 "/TargetDir=C:\\users\\Public\\Sample Viewer" &
setup=$!
status=0
if wine "$bin/winctl.exe" wait "Instally Installation Suite" 30000; then
  sleep 1.5  # past the stub's settling wait, into the extraction
  shot stub-setup-progress.png "Instally Installation Suite"
else
  echo "shot-setup: the stub's window did not appear" >&2
  status=1
fi
if wine "$bin/winctl.exe" wait "Sample Viewer Setup" 60000; then
  sleep 1
  shot setupengine.png "Sample Viewer Setup"
else
  echo "shot-setup: the engine's window did not appear" >&2
  status=1
fi
wait "$setup" 2>/dev/null || true
wineserver -k 2>/dev/null || true
[ -n "$started_xvfb" ] && xvfb_stop
exit $status
