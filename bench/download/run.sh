#!/usr/bin/env bash
# Download throughput under Wine against curl on loopback.
#
# How to run (from the repository root, with a Windows build tree):
#   cmake -S . -B build/dl-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#   cmake --build build/dl-win --target download_bench -j2
#   bench/download/run.sh build/dl-win [SIZE_MB] [ROUNDS]
# SIZE_MB (default 200) is the size of the served file in MB (1,000,000 bytes),
# ROUNDS (default 3) how often each side downloads it; the best round counts.
# The file is served by "python3 -m http.server" (the faster of the two here:
# it streams the file, where the test server reads all of it before answering);
# set BENCH_SERVER=test to serve it with tests/http_server/server.py instead.
#
# A file of random bytes is written to a temporary folder and served on
# 127.0.0.1; "curl -s -o" fetches it, then download_bench.exe fetches it under
# Wine through HTTP_DownloadFile_Incremental with a counting progress bar (the
# time is taken inside the program, without Wine's start-up). Both copies are
# compared with the served file. Prints MB/s of both and their ratio, for the
# whole call and for its body alone (from the open request to the end). The
# whole call starts with a PrimeUrl: under Wine, closing that first request
# reads the rest of its body off the connection in small pieces for as long as
# data keeps coming, which on loopback can take longer than the download itself
# and varies a lot from run to run.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build/dl-win}" && pwd)"
size_mb="${2:-200}"
rounds="${3:-3}"
bench_exe="$build/bin/download_bench.exe"
[ -x "$build/wine-run.sh" ] && [ -f "$bench_exe" ] || {
  echo "run.sh: build the target download_bench in $build first" >&2
  exit 2
}

. "$root/bench/common/served_work.sh"

bytes=$((size_mb * 1000000))
head -c "$bytes" /dev/urandom >"$work/root/payload.bin"

if [ "${BENCH_SERVER:-simple}" = simple ]; then
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  (cd "$work/root" && exec python3 -m http.server --bind 127.0.0.1 "$port" >"$work/server.log" 2>&1) &
  server_pid=$!
  echo "$port" >"$work/port"
  for _ in $(seq 1 100); do
    curl -s -o /dev/null "http://127.0.0.1:$port/" && break
    sleep 0.1
  done
  server_name="python3 -m http.server"
else
  python3 "$root/tests/http_server/server.py" --root "$work/root" --port-file "$work/port" \
    >"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$work/port" ] && break
    sleep 0.1
  done
  server_name="tests/http_server/server.py"
fi
[ -s "$work/port" ] || { echo "run.sh: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
url="http://127.0.0.1:$(cat "$work/port")/payload.bin"

best() { sort -g | head -n 1; }

curl_times=""
for _ in $(seq 1 "$rounds"); do
  t=$(curl -s -o "$work/curl.bin" -w '%{time_total}' "$url") || { echo "run.sh: curl failed" >&2; exit 1; }
  cmp -s "$work/curl.bin" "$work/root/payload.bin" || { echo "run.sh: curl's copy differs" >&2; exit 1; }
  curl_times="$curl_times$t"$'\n'
  rm -f "$work/curl.bin"
done
curl_s=$(printf '%s' "$curl_times" | best)

# The Windows program writes into the same temporary folder (drive Z: is /).
wine_target="Z:$(printf '%s' "$work/wine.bin" | tr '/' '\\')"
wine_rounds=""
for _ in $(seq 1 "$rounds"); do
  line=$("$build/wine-run.sh" "$bench_exe" "$url" "$wine_target") || {
    echo "run.sh: download_bench failed: $line" >&2
    exit 1
  }
  cmp -s "$work/wine.bin" "$work/root/payload.bin" || { echo "run.sh: the download's copy differs" >&2; exit 1; }
  read -r _ seconds _ steps maximum body <<<"$line"
  wine_rounds="$wine_rounds$seconds $body"$'\n'
  rm -f "$work/wine.bin"
done
wine_s=$(printf '%s' "$wine_rounds" | cut -d' ' -f1 | best)
body_s=$(printf '%s' "$wine_rounds" | cut -d' ' -f2 | best)

awk -v b="$bytes" -v c="$curl_s" -v w="$wine_s" -v d="$body_s" -v s="$steps" -v m="$maximum" \
    -v srv="$server_name" 'BEGIN {
  printf "server:   %s, %d bytes, best of the rounds\n", srv, b
  printf "curl:     %8.1f MB/s (%.3f s)\n", b / c / 1e6, c
  printf "download: %8.1f MB/s (%.3f s), progress %d of %d steps\n", b / w / 1e6, w, s, m
  printf "ratio:    %8.2f (download / curl)\n", c / w
  printf "body:     %8.1f MB/s (%.3f s: from the open request to the end), ratio %.2f\n", b / d / 1e6, d, c / d
}'
