#!/usr/bin/env bash
# Runs the download tests against the HTTP test server:
#   run_with_server.sh WINE_RUN TEST_EXE SERVER_PY
# Starts the server on a free port with a fresh root folder, runs TEST_EXE
# through the Wine wrapper with the port as its argument, stops the server.
set -u
wine_run=$1
test_exe=$2
server=$3

work="$(mktemp -d)"
mkdir -p "$work/root"
printf 'served from the folder\r\n' > "$work/root/sample.txt"

# Requests to 127.0.0.1 go straight to the server.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY

python3 "$server" --root "$work/root" --port-file "$work/port" >"$work/server.log" 2>&1 &
server_pid=$!

stop_server() {
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop_server EXIT

for _ in $(seq 1 100); do
  [ -s "$work/port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/port" ]; then
  echo "run_with_server: the HTTP test server did not start" >&2
  cat "$work/server.log" >&2
  exit 1
fi

"$wine_run" "$test_exe" --gtest_color=no "$(cat "$work/port")"
