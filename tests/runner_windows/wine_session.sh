#!/usr/bin/env bash
# The Wine session the Windows runner's tests run in, all of it inside STATE (never the user's home):
#   wine_session.sh start STATE           makes the private prefix once, starts Xvfb and the Wine server
#   wine_session.sh run STATE PROGRAM...  runs a Windows program in the session, with its exit code
#   wine_session.sh stop STATE            stops the Wine server and Xvfb
# Xvfb, the server and Wine's service processes run detached from the caller's pipes, so CTest
# never waits on them.
set -euo pipefail
command=$1
STATE=$(mkdir -p "$2" && cd "$2" && pwd)
shift 2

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
    rm -f "$STATE/xvfb.pid"
  fi
}

start_xvfb() {
  rm -f "$STATE/display"
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$STATE/display" </dev/null >/dev/null 2>&1 &
  echo $! >"$STATE/xvfb.pid"
  for _ in $(seq 100); do
    [ -s "$STATE/display" ] && break
    sleep 0.1
  done
  [ -s "$STATE/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
}

reg_add() { wine reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1; }

case "$command" in
  start)
    mkdir -p "$HOME"
    stop_session
    start_xvfb
    export DISPLAY=":$(tr -d '[:space:]' <"$STATE/display")"
    if [ ! -f "$WINEPREFIX/.quvrel-ready" ]; then
      rm -rf "$WINEPREFIX"
      wineboot -i >/dev/null 2>&1
      # 144 DPI, so that the tests see logical pixels scaled by 1.5.
      reg_add 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD 144
      # One virtual desktop: windows need no window manager and show at once.
      reg_add 'HKCU\Software\Wine\Explorer' Desktop REG_SZ Default
      reg_add 'HKCU\Software\Wine\Explorer\Desktops' Default REG_SZ 1920x1080
      wineserver -w
      touch "$WINEPREFIX/.quvrel-ready"
    fi
    setsid wineserver -p </dev/null >/dev/null 2>&1
    ;;
  run)
    export DISPLAY=":$(tr -d '[:space:]' <"$STATE/display")"
    # The tests' own stand-in records what the runner asks of the window manager's library.
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;dwmapi=n,b"
    # Wine may start its own service processes here, and they outlive the program: they get the
    # log file, not the caller's pipes.
    log=$(mktemp "$STATE/run.XXXXXX")
    set +e
    wine "$@" </dev/null >"$log" 2>&1
    code=$?
    set -e
    cat "$log"
    rm -f "$log"
    exit "$code"
    ;;
  stop)
    stop_session
    ;;
  *)
    echo "usage: $0 start|run|stop STATE [PROGRAM...]" >&2
    exit 2
    ;;
esac
