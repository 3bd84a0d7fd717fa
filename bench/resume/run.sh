#!/usr/bin/env bash
# What a resumed download costs: a package of SIZE_MB (default 50) MB served by
# the test server, downloaded whole once, then downloaded through a server
# that cuts the connection at 60 % of it and serves the rest on the next
# request. The server's --byte-log counts the bytes of every request; the
# second attempt must take at most 45 % of what the whole download took.
#
# How to run (from the repository root, with a Windows build tree):
#   cmake --build build/win --target resume_bench -j2
#   bench/resume/run.sh build/win [SIZE_MB]
set -u
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build/win}" && pwd)"
size_mb="${2:-50}"
bench_exe="$build/bin/resume_bench.exe"
[ -x "$build/wine-run.sh" ] && [ -f "$bench_exe" ] || {
  echo "run.sh: build the target resume_bench in $build first" >&2
  exit 2
}

. "$root/bench/common/served_work.sh"

bytes=$((size_mb * 1000000))
cut=$((bytes * 60 / 100))
head -c "$bytes" /dev/urandom >"$work/root/package.exe"

python3 "$root/tests/http_server/server.py" --root "$work/root" --port-file "$work/port" \
  --byte-log "$work/bytes.log" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || { echo "run.sh: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
base="http://127.0.0.1:$(cat "$work/port")"
win() { printf 'Z:%s' "$1" | tr '/' '\\'; }

run() {  # URL TARGET RESUME_FILE
  "$build/wine-run.sh" "$bench_exe" "$1" "$(win "$2")" "$(win "$3")" "$bytes"
}
# Bytes and milliseconds of the log's request number $1 (1 = first).
request() { sed -n "${1}p" "$work/bytes.log" | awk '{ print $6, $2 - $1, $7, $8 }'; }

run "$base/package.exe" "$work/whole.exe" "$work/whole.part" >"$work/whole.out" ||
  { echo "run.sh: the whole download failed: $(cat "$work/whole.out")" >&2; exit 1; }
cmp -s "$work/whole.exe" "$work/root/package.exe" || { echo "run.sh: the whole copy differs" >&2; exit 1; }
read -r whole_bytes whole_ms _ _ <<<"$(request 1)"
read -r _ whole_client_s <"$work/whole.out"

url="$base/fault/cut/package.exe?at=$cut"
run "$url" "$work/resumed.exe" "$work/resumed.part" >"$work/first.out"
[ -f "$work/resumed.exe" ] && { echo "run.sh: the cut download did not fail" >&2; exit 1; }
run "$url" "$work/resumed.exe" "$work/resumed.part" >"$work/second.out" ||
  { echo "run.sh: the resumed download failed: $(cat "$work/second.out")" >&2; exit 1; }
cmp -s "$work/resumed.exe" "$work/root/package.exe" || { echo "run.sh: the resumed copy differs" >&2; exit 1; }
read -r first_bytes first_ms _ _ <<<"$(request 2)"
read -r second_bytes second_ms second_range second_status <<<"$(request 3)"

awk -v size="$bytes" -v wc="$whole_client_s" -v wb="$whole_bytes" -v wm="$whole_ms" -v fb="$first_bytes" -v fm="$first_ms" \
    -v sb="$second_bytes" -v sm="$second_ms" -v range="$second_range" -v status="$second_status" 'BEGIN {
  printf "package:        %d bytes, cut at 60 %%\n", size
  printf "whole download: %d bytes sent, %d ms (the whole call under Wine: %.3f s, %.1f MB/s)\n", wb, wm, wc, size / wc / 1e6
  printf "cut attempt:    %d bytes sent, %d ms\n", fb, fm
  printf "second attempt: %d bytes sent, %d ms (Range %s, status %s)\n", sb, sm, range, status
  ratio = sb / wb
  printf "ratio:          %.3f of the whole download (at most 0.45)\n", ratio
  exit ratio <= 0.45 ? 0 : 1
}'
