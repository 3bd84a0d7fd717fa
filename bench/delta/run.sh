#!/usr/bin/env bash
# Delta updates on real programs and on a tree where a few files change: the
# delta's bytes against the full package, and rebuilding from the base's files
# against unpacking the full package, timed in the same run.
#
#   cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DPD_BUILD_TESTS=OFF
#   cmake --build build/release --target packbuilder delta_bench -j2
#   bench/delta/run.sh [RELEASE_TREE] [WIN_TREE] [ROUNDS]
#
# Programs: the station, its camera library and the stub of the Windows tree
# (default build/win) are built as they are, then again with a one-line change
# to each program's source (a message text), which is undone at the end. Each
# set is packed with packbuilder (the stub as the package's stub, the
# programs as its files); the delta takes the first package to the second.
# Tree: about 300 files of /usr/include plus 20 binaries of /usr/lib, then
# three headers edited, one binary appended to, one file added and one removed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
release="${1:-$root/build/release}"
win="${2:-$root/build/win}"
rounds="${3:-3}"
packbuilder="$release/tools/packbuilder/packbuilder"
bench="$release/bench/delta/delta_bench"
for tool in "$packbuilder" "$bench"; do
  [ -x "$tool" ] || { echo "run.sh: no $tool (build the release tree first)" >&2; exit 2; }
done

work="$(mktemp -d)"
station_src="$root/portraitdesk/shell/main_dialog_controls_win.cpp"
stub_src="$root/packlauncher/setup/setup_run_win.cpp"
cp "$station_src" "$work/station_src.orig"
cp "$stub_src" "$work/stub_src.orig"
restore() {
  cp "$work/station_src.orig" "$station_src"
  cp "$work/stub_src.orig" "$stub_src"
  rm -rf "$work"
}
trap restore EXIT

build_programs() {  # $1: folder for the programs
  cmake --build "$win" --target portraitdesk VCIORX2 packlauncher -j 2 >/dev/null
  mkdir -p "$1/app"
  cp "$win/bin/portraitdesk.exe" "$win/bin/VCIORX2.dll" "$1/app/"
  cp "$win/bin/packlauncher.exe" "$1/app/PortraitDeskUpdate.exe"
  cp "$win/bin/packlauncher.exe" "$1/stub.exe"
}

echo "== programs: the station, its camera library and the stub, one line changed in each"
build_programs "$work/v1"
sed -i 's/"Iris is Locked, see Administrator"/"Iris is locked: ask the administrator"/' "$station_src"
sed -i 's/"The setup'"'"'s window could not be made: "/"The setup window could not be created: "/' "$stub_src"
grep -q "ask the administrator" "$station_src" && grep -q "could not be created" "$stub_src" ||
  { echo "run.sh: the one-line changes did not apply" >&2; exit 1; }
build_programs "$work/v2"
cp "$work/station_src.orig" "$station_src"
cp "$work/stub_src.orig" "$stub_src"
cmp -s "$work/v1/app/portraitdesk.exe" "$work/v2/app/portraitdesk.exe" &&
  { echo "run.sh: the station did not change" >&2; exit 1; }
for v in v1 v2; do
  "$packbuilder" build --out "$work/$v.exe" --stub "$work/$v/stub.exe" --dir "$work/$v/app" \
    --start portraitdesk.exe >/dev/null
done
"$bench" "$work/v1.exe" "$work/v2.exe" "$rounds"

echo "== tree: a few hundred files, a few of them changed"
tree="$work/tree1"
mkdir -p "$tree/include" "$tree/lib"
find /usr/include -maxdepth 2 -type f -name '*.h' | sort | sed -n 1,300p | while read -r f; do
  rel="${f#/usr/include/}"
  mkdir -p "$tree/include/$(dirname "$rel")"
  cp "$f" "$tree/include/$rel"
done
find /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -name '*.so*' -size +100k -size -3M | sort |
  sed -n 1,20p | while read -r f; do cp "$f" "$tree/lib/"; done
cp -r "$tree" "$work/tree2"
mapfile -t headers < <(find "$work/tree2/include" -type f | sort | sed -n '10p;120p;250p')
for h in "${headers[@]}"; do sed -i '0,/^#/s//\/* changed in version 2 *\/\n#/' "$h"; done
binary="$(find "$work/tree2/lib" -type f | sort | sed -n 1p)"
head -c 4096 /dev/urandom >> "$binary"
echo "new in version 2" > "$work/tree2/include/NEWS.txt"
rm "$(find "$work/tree2/include" -type f | sort | sed -n '200p')"
start="$(cd "$work/tree1" && find include -type f | sort | sed -n 1p)"  # the same in both
for v in 1 2; do
  "$packbuilder" build --out "$work/tree$v.exe" --stub "$work/v1/stub.exe" --dir "$work/tree$v" \
    --start "$start" >/dev/null
done
"$bench" "$work/tree1.exe" "$work/tree2.exe" "$rounds"
