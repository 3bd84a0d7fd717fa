# Sourced helper: xvfb_start starts an Xvfb server on a free display number and
# exports DISPLAY and PD_XVFB_PID; xvfb_stop ends it again.
xvfb_start() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X${n}-lock" ] && continue
    [ -e "/tmp/.X11-unix/X${n}" ] && continue
    Xvfb ":${n}" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
    PD_XVFB_PID=$!
    local i
    for i in $(seq 1 50); do
      if [ -e "/tmp/.X11-unix/X${n}" ]; then
        export DISPLAY=":${n}" PD_XVFB_PID
        return 0
      fi
      kill -0 "$PD_XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$PD_XVFB_PID" 2>/dev/null
  done
  echo "xvfb: could not start an X server" >&2
  return 1
}

xvfb_stop() {
  if [ -n "${PD_XVFB_PID:-}" ]; then
    kill "$PD_XVFB_PID" 2>/dev/null
    wait "$PD_XVFB_PID" 2>/dev/null
    PD_XVFB_PID=""
  fi
}
