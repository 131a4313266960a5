#!/usr/bin/env bash
# Starts the Linux program on a private Xvfb display, checks its main window from outside, closes
# it as a window manager would and checks the exit code. Closing asks first when "confirmQuit" is
# on (the default), so the window stays; with it off the program ends after its farewell.
#   linux_program_test.sh PROGRAM PROBE
set -euo pipefail
program=$1
probe=$2
work=$(mktemp -d)
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$work/display" </dev/null >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
export QT_QPA_PLATFORM=xcb
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

fail() {
  echo "FAILED: $1"
  echo "--- program output"
  cat "$work/output"
  exit 1
}

# First run, default preferences: the close brings up the quit question and the window stays.
"$program" </dev/null >"$work/output" 2>&1 &
app=$!
"$probe" wait quvrel 20000 >/dev/null || fail "the main window did not appear"
sleep 3  # past the splash
"$probe" close quvrel || fail "cannot ask the window to close"
sleep 2.5  # longer than a farewell without question would last
kill -0 "$app" 2>/dev/null || fail "the window closed without asking"
"$probe" wait quvrel 100 >/dev/null || fail "the window went away without asking"
echo "close with confirmQuit on: the window stays for the question"
kill "$app"
wait "$app" 2>/dev/null || true
app=""

# Second run, nothing to ask: the close runs the farewell, then the program ends with 0.
settings="$XDG_DATA_HOME/Quvrel/Quvrel"
mkdir -p "$settings"
printf '{"confirmQuit":false}' >"$settings/preferences.json"
"$program" a é </dev/null >"$work/output" 2>&1 &
app=$!

facts=$("$probe" wait quvrel 20000) || fail "the main window did not appear"
echo "main window: $facts"
# Placed at (10, 10) with 1280 by 720 and shown maximised; with no window manager on the display,
# nobody enlarges it, so its own geometry is still the one it was created with.
case "$facts" in
  "x=10 y=10 width=1280 height=720"*) ;;
  *) fail "the window was not created at (10, 10) with 1280 by 720" ;;
esac
case "$facts" in
  *_NET_WM_STATE_MAXIMIZED_VERT*_NET_WM_STATE_MAXIMIZED_HORZ* | *_NET_WM_STATE_MAXIMIZED_HORZ*_NET_WM_STATE_MAXIMIZED_VERT*) ;;
  *) fail "the window was not shown maximised" ;;
esac

"$probe" close quvrel || fail "cannot ask the window to close"
set +e
wait "$app"
code=$?
set -e
app=""
[ "$code" -eq 0 ] || fail "the program ended with $code, not 0, when its window closed"
echo "closed with exit code 0"
