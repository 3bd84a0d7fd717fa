#!/usr/bin/env bash
# What the update agent costs when there is nothing to do, under Wine.
#
# How to run (from the repository root, with a Windows build tree that holds
# packlauncher, packbuilder, setupengine and pd_sample_app):
#   cmake --build build/win --target packlauncher packbuilder setupengine pd_sample_app -j2
#   bench/update/run.sh build/win [PROBE_SECONDS] [IDLE_SECONDS] [PACKAGE_MB]
# Run nothing else in that build tree's Wine prefix meanwhile.
#
# The sample program is installed with its agent (built with packbuilder, the
# update base on tests/http_server/server.py, which logs the bytes it sends per
# request), and then:
#  1. Probe with nothing to do: the information file names version 1, which is
#     installed. The agent probes every 5 s for PROBE_SECONDS (default 60); per
#     probe: the server's span from the first request to the end of the last,
#     the bytes sent, and the agent's CPU time. Reference: "curl" fetching the
#     same information file (the best of 10), bytes from the same log.
#  2. The size test of a PACKAGE_MB (default 200, MB of 1,000,000 bytes)
#     package: version 2 is announced with a size 1000 bytes off, so the agent
#     asks the server for the package's size (CheckUpdateFileSize) and stops
#     there (value 5). The bytes sent for the package's requests per probe
#     should stay far below the package (target: under 1 MB).
#  3. Idle cost: an agent that never probes (--probe-interval -1) runs its 1 s
#     tick for IDLE_SECONDS (default 120) after 5 s to settle; its CPU time
#     (utime + stime of the Wine process) and resident memory are read every
#     10 s. Reference: the sample program (a window and its message loop, no
#     timer) over the same span. The share of one core is extrapolated from
#     that span as it is; Wine's own server process is shown apart (it serves
#     every program of the prefix), with the agent and then for as long
#     without it.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build/win}" && pwd)"
probe_s="${2:-60}"
idle_s="${3:-120}"
package_mb="${4:-200}"
bin="$build/bin"
for exe in packlauncher packbuilder setupengine pd_sample_app; do
  [ -f "$bin/$exe.exe" ] || { echo "run.sh: build $exe in $build first" >&2; exit 2; }
done

export WINEPREFIX="${PD_WINEPREFIX:-$build/wineprefix}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
WINE="${PD_WINE:-wine}"
command -v "$WINE" >/dev/null 2>&1 || WINE=wine64
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  # shellcheck source=/dev/null
  . "$root/scripts/xvfb.sh"
  xvfb_start || exit 97
  xvfb_pid=$PD_XVFB_PID
fi
"$root/scripts/wine-prefix.sh" || exit 98

work="$(mktemp -d)"
mkdir -p "$work/root/updates" "$work/app"
: >"$work/bytes.log"
server_pid=""
started_pids=()
cleanup() {
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY

win() { printf 'Z:%s' "$1" | tr '/' '\\'; }
packbuilder() { "$WINE" "$bin/packbuilder.exe" "$@" >>"$work/packbuilder.log" 2>&1; }

python3 "$root/tests/http_server/server.py" --root "$work/root" --port-file "$work/port" \
  --byte-log "$work/bytes.log" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || { echo "run.sh: the server did not start" >&2; exit 1; }
base="http://127.0.0.1:$(cat "$work/port")/updates"

cp "$bin/pd_sample_app.exe" "$work/app/app.exe"
printf '1' >"$work/app/version.txt"
installed="$work/installed"
agent_name="BenchUpdate.exe"

# Builds and installs the sample program with its agent probing every
# $1 seconds (the agent is not left running).
install() {
  rm -rf "$installed"
  packbuilder build --out "$(win "$work/Setup1.exe")" --stub "$(win "$bin/packlauncher.exe")" \
    --dir "$(win "$work/app")" --engine "$(win "$bin/setupengine.exe")" \
    --program-name "Bench App" --target-dir "$(win "$installed")" --info-file bench.info \
    --agent "$agent_name" --install-agent --agent-log --update-base "$base" --token bench-token \
    --program-version 1 --probe-interval "$1" --reask-interval 0 ||
    { echo "run.sh: packbuilder build failed" >&2; cat "$work/packbuilder.log" >&2; exit 1; }
  timeout 120 "$WINE" "$work/Setup1.exe" >/dev/null 2>&1
  [ -f "$installed/$agent_name" ] || { echo "run.sh: the installation failed" >&2; exit 1; }
  stop_agents
}

# The Linux process of a Windows program started from $1 (its file name).
pid_of() { pgrep -f "$1" | head -n 1; }
stop_agents() {
  local pid
  for pid in $(pgrep -f "X_$agent_name"); do kill "$pid" 2>/dev/null; done
  sleep 1
}
start_agent() {
  "$WINE" "$installed/$agent_name" >/dev/null 2>&1 &
  local pid=""
  for _ in $(seq 1 200); do
    pid=$(pid_of "X_$agent_name")
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "run.sh: the agent did not start" >&2; exit 1; }
  started_pids+=("$pid")
  agent_pid=$pid
}
# CPU time (utime + stime, in clock ticks) and resident memory (KB) of a process.
cpu_ticks() {
  if [ -n "$1" ] && [ -r "/proc/$1/stat" ]; then
    sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
  else
    echo 0
  fi
}
rss_kb() {
  if [ -n "$1" ] && [ -r "/proc/$1/status" ]; then awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; else echo 0; fi
}
# The Wine server of this prefix: its working folder is named after the
# prefix's device and inode.
prefix_server() {
  local want pid
  want="$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")"
  for pid in $(pgrep wineserver); do
    case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in */"$want") echo "$pid"; return ;; esac
  done
}
hz=$(getconf CLK_TCK)

publish() {  # publish VERSION PACKAGE [SIZE_DELTA]
  packbuilder publish --out "$(win "$work/root/updates/bench.info")" \
    --package "$(win "$2")" --version "$1" --url "$base" --program-name "Bench App" \
    --shutdown terminate || { echo "run.sh: publish failed" >&2; exit 1; }
  if [ "${3:-0}" != 0 ]; then
    local size
    size=$(sed -n 's/^SizeOfUpdateFile=\([0-9]*\).*/\1/p' "$work/root/updates/bench.info")
    sed -i "s/^SizeOfUpdateFile=.*/SizeOfUpdateFile=$((size + $3))\r/" \
      "$work/root/updates/bench.info"
  fi
}

# Probes of one run of the agent: the requests of the log from line $1 on,
# grouped into probes (a pause of 2 s or more starts the next). Prints
# "probes span_ms_avg bytes_avg package_bytes_avg".
probe_stats() {
  tail -n +"$1" "$work/bytes.log" | grep -v ' curl/' | sort -n | awk '
    { if (n == 0 || $1 - last_end > 2000) { n++; first[n] = $1 }
      if ($2 > end[n]) end[n] = $2; last_end = $2
      bytes[n] += $6; if ($4 ~ /Setup2/) pkg[n] += $6 }
    END {
      if (n < 2) { print n, 0, 0, 0; exit }
      # The last probe may be cut by the agent being stopped: left out.
      for (i = 1; i < n; i++) { span += end[i] - first[i]; b += bytes[i]; p += pkg[i] }
      printf "%d %.0f %.0f %.0f\n", n - 1, span / (n - 1), b / (n - 1), p / (n - 1) }'
}

echo "installing the sample program with its agent (probe every 5 s) ..."
install 5
printf 'x' >"$work/root/updates/Setup2.exe"

# 1. Probes with nothing to do.
publish 1 "$work/root/updates/Setup2.exe"
first_line=$(($(wc -l <"$work/bytes.log") + 1))
start_agent
cpu0=$(cpu_ticks "$agent_pid")
sleep "$probe_s"
cpu1=$(cpu_ticks "$agent_pid")
stop_agents
read -r probes span_ms probe_bytes _ <<<"$(probe_stats "$first_line")"
grep -q "GetOkToPerformAU = 3" "$installed/X_BenchUpdate.log" 2>/dev/null ||
  echo "run.sh: warning: the agent log shows no probe result 3" >&2

curl_best=""
before=$(wc -l <"$work/bytes.log")
for _ in $(seq 1 10); do
  t=$(curl -s -o /dev/null -w '%{time_total}' "$base/bench.info")
  curl_best=$(printf '%s\n%s\n' "$curl_best" "$t" | grep . | sort -g | head -n 1)
done
curl_bytes=$(tail -n +"$((before + 1))" "$work/bytes.log" | awk '/ curl\// { b += $6; n++ } END { printf "%.0f", b / n }')
awk -v probes="$probes" -v span="$span_ms" -v pb="$probe_bytes" -v cpu="$((cpu1 - cpu0))" \
    -v hz="$hz" -v ps="$probe_s" -v cb="$curl_bytes" -v ct="$curl_best" 'BEGIN {
  printf "1. probe with nothing to do (%d whole probes in %d s)\n", probes, ps
  printf "   agent: %7.0f ms per probe (server side: first request to last byte), %6.0f bytes sent\n", span, pb
  printf "   curl:  %7.1f ms (best of 10), %6.0f bytes sent (the same information file)\n", ct * 1000, cb
  if (ct > 0 && cb > 0) printf "   ratio: %7.1f x the time, %4.2f x the bytes\n", span / (ct * 1000), pb / cb
  printf "   agent CPU over the %d s: %.2f s (%.0f ms per probe, idle ticks included)\n", ps, cpu / hz, (probes > 0 ? cpu / hz * 1000 / probes : 0)
}'

# 2. The size test of a large package.
echo "size test of a $package_mb MB package ..."
head -c "$((package_mb * 1000000))" /dev/urandom >"$work/root/updates/Setup2.exe"
publish 2 "$work/root/updates/Setup2.exe" 1000
size_first=$(($(wc -l <"$work/bytes.log") + 1))
start_agent
sleep 30
stop_agents
read -r size_probes _ _ size_bytes <<<"$(probe_stats "$size_first")"
grep -q "GetOkToPerformAU = 5" "$installed/X_BenchUpdate.log" 2>/dev/null ||
  echo "run.sh: warning: the agent log shows no probe result 5" >&2
rm -f "$work/root/updates/Setup2.exe"
awk -v sp="$size_probes" -v sb="$size_bytes" -v mb="$package_mb" 'BEGIN {
  printf "2. size test of a %d MB package (%d whole probes): %.0f bytes sent for the package per probe\n", mb, sp, sb
  printf "   = %.5f%% of the package (target: under 1 MB)\n", sb / (mb * 1e6) * 100
}'

# 3. Idle cost.
echo "idle agent and idle sample program for $idle_s s ..."
install -1
start_agent
"$WINE" "$installed/app.exe" >/dev/null 2>&1 &
app_pid=""
for _ in $(seq 1 200); do
  app_pid=$(pid_of "$(basename "$work").installed.app\.exe")
  [ -n "$app_pid" ] && break
  sleep 0.1
done
[ -n "$app_pid" ] && started_pids+=("$app_pid")
server_proc=$(prefix_server)
sleep 5
a0=$(cpu_ticks "$agent_pid"); s0=$(cpu_ticks "$app_pid"); w0=$(cpu_ticks "$server_proc")
rss_series=""
elapsed=0
while [ "$elapsed" -lt "$idle_s" ]; do
  rss_series="$rss_series $(rss_kb "$agent_pid")"
  sleep 10
  elapsed=$((elapsed + 10))
done
rss_series="$rss_series $(rss_kb "$agent_pid")"
a1=$(cpu_ticks "$agent_pid"); s1=$(cpu_ticks "$app_pid"); w1=$(cpu_ticks "$server_proc")
# The Wine server over the same span without the agent: its share of the
# server's work is the difference.
stop_agents
sleep 5
v0=$(cpu_ticks "$server_proc")
sleep "$idle_s"
v1=$(cpu_ticks "$server_proc")
[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null

awk -v a="$((a1 - a0))" -v s="$((s1 - s0))" -v w="$((w1 - w0))" -v v="$((v1 - v0))" \
    -v hz="$hz" -v idle="$idle_s" \
    -v rss="$rss_series" -v app="${app_pid:-}" -v srv="${server_proc:-}" 'BEGIN {
  n = split(rss, r, " ")
  printf "3. idle for %d s (ticks with nothing due)\n", idle
  printf "   agent:          %.2f s CPU = %.4f%% of one core\n", a / hz, a / hz / idle * 100
  if (app != "") printf "   sample program: %.2f s CPU = %.4f%% (an idle window, the reference)\n", s / hz, s / hz / idle * 100
  if (srv != "") {
    printf "   wineserver (serves every program of the prefix): %.2f s = %.4f%% with the agent,\n", w / hz, w / hz / idle * 100
    printf "              %.2f s = %.4f%% over the next %d s without it (difference: the agent'"'"'s part)\n", v / hz, v / hz / idle * 100, idle
  }
  printf "   agent resident memory every 10 s (KB):%s\n", rss
  printf "   first to last: %+d KB. CPU time counts in 1/%d s, so %d s resolve %.4f%% of a core.\n", r[n] - r[1], hz, idle, 1 / hz / idle * 100
}'
