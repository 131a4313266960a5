#!/usr/bin/env bash
# Runs a Windows program under Wine inside a private Xvfb, in a state folder of its own made for
# this run under BASE and removed afterwards (prefix, home, display; never the user's home), so no
# run sees what an earlier or a concurrent one left behind:
#   wine_session.sh BASE PROGRAM [ARGUMENTS...]
# Exits with the program's exit code. Xvfb, the Wine server and Wine's service processes run
# detached from the caller's pipes, so CTest never waits on them.
set -euo pipefail
mkdir -p "$1"
BASE=$(cd "$1" && pwd)
shift
STATE=$(mktemp -d "$BASE/run.XXXXXX")

export HOME="$STATE/home"
export WINEPREFIX="$STATE/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No desktop menu entries, no .NET or HTML engine installers.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"

stop_session() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -f "$STATE/xvfb.pid" ]; then
    kill "$(cat "$STATE/xvfb.pid")" >/dev/null 2>&1 || true
  fi
  rm -rf "$STATE"
}
trap stop_session EXIT

start_xvfb() {
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$STATE/display" </dev/null >/dev/null 2>&1 &
  echo $! >"$STATE/xvfb.pid"
  for _ in $(seq 100); do
    [ -s "$STATE/display" ] && break
    sleep 0.1
  done
  [ -s "$STATE/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(tr -d '[:space:]' <"$STATE/display")"
}

reg_add() { wine reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1; }

mkdir -p "$HOME"
start_xvfb
wineboot -i >/dev/null 2>&1
# 144 DPI, so that the tests see logical pixels scaled by 1.5.
reg_add 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD 144
# One virtual desktop: windows need no window manager and show at once.
reg_add 'HKCU\Software\Wine\Explorer' Desktop REG_SZ Default
reg_add 'HKCU\Software\Wine\Explorer\Desktops' Default REG_SZ 1920x1080
wineserver -w
setsid wineserver -p </dev/null >/dev/null 2>&1

# The tests' own stand-in records what the runner asks of the window manager's library.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;dwmapi=n,b"
# Wine may start its own service processes here, and they outlive the program: they get the log
# file, not the caller's pipes.
log="$STATE/run.log"
set +e
wine "$@" </dev/null >"$log" 2>&1
code=$?
set -e
cat "$log"
exit "$code"
