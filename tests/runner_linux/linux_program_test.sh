#!/usr/bin/env bash
# Starts the Linux program on a private Xvfb display and checks it from outside: its main window,
# its answer to a window manager's close, what it says without its libraries, and where it takes
# its engine from.
#   linux_program_test.sh PROGRAM PROBE
set -euo pipefail
program=$1
probe=$2
data="$(dirname "$program")/data"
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
# No update check reaches the network, and the engine is looked for only where the program puts it.
export QV_NO_UPDATES=1
unset QUVREL_NATIVE_DIR
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
settings="$XDG_DATA_HOME/Quvrel/Quvrel"

fail() {
  echo "FAILED: $1"
  echo "--- program output"
  cat "$work/output" 2>/dev/null || true
  exit 1
}

# Waits up to $1 tenths of a second for the program to end; its exit code is then in $code.
wait_for_exit() {
  for _ in $(seq "$1"); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app" 2>/dev/null && return 1
  set +e
  wait "$app"
  code=$?
  set -e
  app=""
}

# A copy of the program without its "data" folder: it names the library it could not load and
# why, then fails as the embedding would.
mkdir -p "$work/bare"
cp "$program" "$work/bare/quvrel"
set +e
"$work/bare/quvrel" a </dev/null >"$work/output" 2>&1
code=$?
set -e
[ "$code" -eq 1 ] || fail "the program without its libraries ended with $code, not 1"
grep -qF "$work/bare/data/libapp.so: cannot open shared object file" "$work/output" ||
  fail "the output does not name the library that could not be loaded, and why"
grep -qxF "Failed to create view controller." "$work/output" || fail "the embedding's failure line is missing"
echo "without data/: exit code 1, naming $work/bare/data/libapp.so"

# First run, default preferences: the close is held by the quit question, which Return answers.
"$program" </dev/null >"$work/output" 2>&1 &
app=$!
"$probe" wait quvrel 20000 >/dev/null || fail "the main window did not appear"
sleep 3  # past the splash
"$probe" close quvrel || fail "cannot ask the window to close"
sleep 2.5  # longer than a farewell without question would last
kill -0 "$app" 2>/dev/null || fail "the window closed without asking"
"$probe" wait quvrel 100 >/dev/null || fail "the window went away without asking"
# Return gives the question's default answer (quit, nothing being unsaved); without the question
# it would do nothing and the program would go on.
"$probe" enter quvrel || fail "cannot press Return in the window"
wait_for_exit 100 || fail "Return did not answer a quit question"
[ "$code" -eq 0 ] || fail "the program ended with $code after the quit question, not 0"
echo "close with confirmQuit on: held by the quit question, then exit code 0"

# Second run, nothing to ask: the close runs the farewell, then the program ends with 0. The
# arguments are the application's: the toolkit would take -platform, -reverse and -name for itself
# (and would not even start with -platform nosuch).
mkdir -p "$settings"
printf '{"confirmQuit":false}' >"$settings/preferences.json"
"$program" a é -reverse -platform nosuch -name probe </dev/null >"$work/output" 2>&1 &
app=$!

facts=$("$probe" wait quvrel 20000) || fail "the main window did not appear (the toolkit took the arguments?)"
echo "main window: $facts"
expected=$(printf '%s\0' "$program" a é -reverse -platform nosuch -name probe | od -An -tx1)
[ "$(od -An -tx1 </proc/$app/cmdline)" = "$expected" ] || fail "the program was not given a, é (UTF-8) and the options"
# Placed at (10, 10) with 1280 by 720 and shown maximised; with no window manager on the display,
# nobody enlarges it, so its own geometry is still the one it was created with.
case "$facts" in
  "x=10 y=10 width=1280 height=720 "*) ;;
  *) fail "the window was not created at (10, 10) with 1280 by 720" ;;
esac
case "$facts" in
  *" class=quvrel,"*) ;;
  *) fail "the toolkit took -name from the application's arguments" ;;
esac
case "$facts" in
  *_NET_WM_STATE_MAXIMIZED_VERT*_NET_WM_STATE_MAXIMIZED_HORZ* | *_NET_WM_STATE_MAXIMIZED_HORZ*_NET_WM_STATE_MAXIMIZED_VERT*) ;;
  *) fail "the window was not shown maximised" ;;
esac

"$probe" close quvrel || fail "cannot ask the window to close"
wait_for_exit 200 || fail "the program did not end when its window closed"
[ "$code" -eq 0 ] || fail "the program ended with $code, not 0, when its window closed"
echo "closed with exit code 0"

# A copy with the application library but without the engine: the engine is looked for beside the
# application library of the copy, never in the build's folder, and the start-up journals that.
mkdir -p "$work/copy/data"
cp "$program" "$work/copy/quvrel"
ln "$data/libapp.so" "$work/copy/data/libapp.so" 2>/dev/null || cp "$data/libapp.so" "$work/copy/data/libapp.so"
journal="$settings/logs/quvrel.log"
"$work/copy/quvrel" </dev/null >"$work/output" 2>&1 &
app=$!
tried="(after trying $work/copy/data/libquvrel_core.so but it does not exist)"
for _ in $(seq 200); do
  grep -qF "$tried" "$journal" 2>/dev/null && break
  sleep 0.1
done
grep -qF "$tried" "$journal" 2>/dev/null || fail "the start-up did not report the engine missing beside the copy"
echo "without the engine beside the copy: not loaded from elsewhere"
