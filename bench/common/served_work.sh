# Sourced by the benchmarks that serve files over HTTP: a work folder whose
# "root" the server serves, removed on exit after the server ($server_pid,
# set by the script once it starts one) is stopped. Requests to 127.0.0.1 go
# straight to the server, never through a proxy.
work="$(mktemp -d)"
mkdir -p "$work/root"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY
