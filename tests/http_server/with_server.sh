#!/usr/bin/env bash
# Runs a command against the HTTP test server:
#   with_server.sh SERVER_PY COMMAND [ARGS...]
# Starts the server on a free port with a fresh root folder (holding
# "sample.txt"), runs COMMAND with every argument "@PORT@" replaced by the
# port, and stops the server at the end. The command also finds the port in
# PD_E2E_PORT, the root folder, as Wine shows it (drive Z:), in PD_E2E_ROOT,
# and the server's log of requests (server.py --request-log) in PD_E2E_REQUEST_LOG.
set -u
server=$1
shift

work="$(mktemp -d)"
mkdir -p "$work/root"
printf 'served from the folder\r\n' > "$work/root/sample.txt"

# Requests to 127.0.0.1 go straight to the server.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY

python3 "$server" --root "$work/root" --port-file "$work/port" --request-log "$work/requests.log" \
  >"$work/server.log" 2>&1 &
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
  echo "with_server: the HTTP test server did not start" >&2
  cat "$work/server.log" >&2
  exit 1
fi

PD_E2E_PORT="$(cat "$work/port")"
PD_E2E_ROOT="Z:$(printf '%s' "$work/root" | tr '/' '\\')"
PD_E2E_REQUEST_LOG="Z:$(printf '%s' "$work/requests.log" | tr '/' '\\')"
export PD_E2E_PORT PD_E2E_ROOT PD_E2E_REQUEST_LOG
args=()
for arg in "$@"; do
  [ "$arg" = "@PORT@" ] && arg=$PD_E2E_PORT
  args+=("$arg")
done
"${args[@]}"
status=$?
[ $status -ne 0 ] && tail -n 40 "$work/server.log" >&2
exit $status
