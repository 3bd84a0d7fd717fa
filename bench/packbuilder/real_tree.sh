#!/usr/bin/env bash
# packbuilder on a real software tree against zip and tar, in the same run.
#
#   cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DPD_BUILD_TESTS=OFF
#   cmake --build build/release --target packbuilder -j2
#   bench/packbuilder/real_tree.sh [PACKBUILDER] [ROUNDS]
#
# The tree (made once in a temporary folder, removed at the end): a copy of
# /usr/include with its links kept (links that would lead nowhere in the copy
# point at the original instead, so some lead out of the tree), plus the
# 64-bit Windows DLLs of the Wine installation: thousands of small text files,
# some hundreds of large binaries. BENCH_TREE=FOLDER times an existing folder
# instead.
#
# Timed over the same folder, taking turns, best of ROUNDS (default 2) each:
#   packbuilder build --level 6 (every core) and with its default level 9,
#   zip -r -6 -q (one core; follows links),
#   tar -czhf (one core; -h follows links as zip and packbuilder do).
# Prints seconds, bytes and the ratios packbuilder / zip and packbuilder / tar.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
packbuilder="${1:-$root/build/release/tools/packbuilder/packbuilder}"
rounds="${2:-2}"
[ -x "$packbuilder" ] || { echo "real_tree.sh: no packbuilder at $packbuilder" >&2; exit 2; }
command -v zip >/dev/null || { echo "real_tree.sh: zip is missing (scripts/install-deps.sh)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="${BENCH_TREE:-}"
if [ -z "$tree" ]; then
  tree="$work/tree"
  mkdir -p "$tree/dlls"
  cp -a /usr/include "$tree/include"
  # Re-point relative links that lead nowhere in the copy to their originals.
  while IFS= read -r link; do
    [ -e "$link" ] && continue
    original="/usr/include/${link#"$tree/include/"}"
    ln -sfn "$(readlink -f "$original")" "$link"
  done < <(find "$tree/include" -type l)
  dlls=(/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/*.dll)
  [ -e "${dlls[0]}" ] && cp "${dlls[@]}" "$tree/dlls/"
  # The headers hold names that differ only in case (xt_MARK.h, xt_mark.h),
  # which a package refuses: the second of each pair gets a "~2" after its name.
  # Folder links are not entered here, so nothing outside the copy is renamed.
  python3 - "$tree" <<'PY'
import os, sys
seen = set()
for folder, dirs, files in os.walk(sys.argv[1]):
    dirs.sort()
    for name in sorted(files):
        path = os.path.join(folder, name)
        if path.lower() in seen:
            os.rename(path, path + "~2")
        seen.add(path.lower())
PY
fi

# A stand-in for the stub: 512 bytes, "MZ" at 0 and "PE" at 256.
stub="$work/stub.exe"
python3 -c "import sys; b=bytearray(512); b[0:2]=b'MZ'; b[256:258]=b'PE'; open(sys.argv[1],'wb').write(b)" "$stub"

# run_timed OUTPUT COMMAND...: runs COMMAND once; sets took (seconds) and size
# (of OUTPUT).
run_timed() {
  local output="$1"; shift
  rm -f "$output"
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  took=$(python3 -c "print(f'{$end - $start:.2f}')")
  size=$(stat -c %s "$output")
}
# keep_best NAME: the fastest round of NAME so far, in NAME_time and NAME_size.
keep_best() {
  local best="${1}_time"
  if [ -z "${!best:-}" ] || python3 -c "import sys; sys.exit(0 if $took < ${!best} else 1)"; then
    printf -v "${1}_time" '%s' "$took"
    printf -v "${1}_size" '%s' "$size"
  fi
}

files=$(find -L "$tree" -type f | wc -l)
bytes=$(du -sbL "$tree" | cut -f1)
echo "tree: $files files, $bytes bytes (links followed)"

# The four take turns in every round, so a change in the machine's load hits
# them alike.
for ((r = 0; r < rounds; r++)); do
  run_timed "$work/p6.exe" "$packbuilder" build --out "$work/p6.exe" --stub "$stub" --dir "$tree" --level 6
  keep_best p6
  run_timed "$work/z.zip" bash -c "cd '$tree' && zip -r -6 -q '$work/z.zip' ."
  keep_best zip
  run_timed "$work/t.tgz" tar -czhf "$work/t.tgz" -C "$tree" .
  keep_best tar
  run_timed "$work/p9.exe" "$packbuilder" build --out "$work/p9.exe" --stub "$stub" --dir "$tree"
  keep_best p9
  echo "round $((r + 1)): packbuilder -6 $p6_time s, zip $zip_time s, tar $tar_time s, packbuilder -9 $p9_time s (best so far)"
done

python3 - "$p6_time" "$p6_size" "$p9_time" "$p9_size" "$zip_time" "$zip_size" "$tar_time" "$tar_size" <<'PY'
import sys
v = sys.argv[1:]
rows = [("packbuilder --level 6", v[0], v[1]), ("packbuilder (level 9)", v[2], v[3]),
        ("zip -r -6", v[4], v[5]), ("tar -czhf", v[6], v[7])]
print(f"{'':24}{'seconds':>10}{'bytes':>14}{'time/zip':>10}{'size/zip':>10}{'time/tar':>10}{'size/tar':>10}")
zt, zs, tt, ts = float(v[4]), int(v[5]), float(v[6]), int(v[7])
for name, t, s in rows:
    t, s = float(t), int(s)
    print(f"{name:24}{t:10.2f}{s:14d}{t / zt:10.2f}{s / zs:10.3f}{t / tt:10.2f}{s / ts:10.3f}")
PY
