#!/usr/bin/env bash
# Runs a Windows program under Wine with one DLL switched off for that program
# alone, and ends with its exit code (Wine's 53 when the program needs the DLL).
#   run_without_dll.sh WINE_RUN DLL PROGRAM [ARGS...]
# The program is copied under a name of its own, and the DLL is switched off in
# the prefix's per-program settings (AppDefaults\<name>\DllOverrides): switched
# off for the whole session, it would also be missing for Wine's own DLLs.
set -u
wine_run=$1 dll=$2 program=$3
shift 3
work="$(mktemp -d)"
name="pd_without_${dll}_$$_$(basename "$program")"
key="HKCU\\Software\\Wine\\AppDefaults\\$name\\DllOverrides"
cleanup() {
  "$wine_run" reg delete "HKCU\\Software\\Wine\\AppDefaults\\$name" /f >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
cp "$program" "$work/$name"
"$wine_run" reg add "$key" /v "$dll" /d "" /f >/dev/null || { echo "run_without_dll: reg add failed" >&2; exit 2; }
"$wine_run" "$work/$name" "$@" >"$work/out" 2>&1
status=$?
if [ $status -ne 0 ]; then
  echo "run_without_dll: $(basename "$program") without $dll ended with exit code $status" >&2
  cat "$work/out" >&2
fi
exit $status
