#!/bin/bash
# One companion per login, with the program as $1: on a private session
# bus, a private Xvfb and a temporary HOME (set before the bus starts, so
# that what the bus starts uses it too). The first start shows onboarding;
# a second start exits at once; SIGTERM ends the first with 0.
set -u
prog=$1
if [ -z "${DROVANEL_PRIVATE_SESSION:-}" ]; then
  tmp=$(mktemp -d)
  export DROVANEL_PRIVATE_SESSION=$tmp HOME=$tmp/home DROVANEL_DATA_DIR=$tmp/data \
    XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/share XDG_CACHE_HOME=$tmp/cache
  mkdir -p "$HOME"
  dbus-run-session -- "$0" "$@"
  rc=$?
  rm -rf "$tmp"
  exit $rc
fi
tmp=$DROVANEL_PRIVATE_SESSION
first=
xvfb=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
}
trap cleanup EXIT
unset WAYLAND_DISPLAY

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$tmp/display")"

owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:app.quillnest.drovanel.Companion 2>/dev/null |
    grep -q "boolean true"
}
window() {
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$(xdotool getwindowname "$w")" = "$1" ] && return 0
  done
  return 1
}

ASAN_OPTIONS=detect_leaks=0 "$prog" 2>"$tmp/first.err" &
first=$!
for _ in $(seq 100); do owned && break; sleep 0.1; done
owned || { echo "the first companion did not take its name"; cat "$tmp/first.err"; exit 1; }
# Onboarding is not done yet: its window maps.
for _ in $(seq 100); do window 드로 && break; sleep 0.1; done
window 드로 || { echo "no onboarding window"; cat "$tmp/first.err"; exit 1; }

ASAN_OPTIONS=detect_leaks=0 timeout 20 "$prog" 2>"$tmp/second.err"
rc=$?
[ "$rc" -eq 1 ] || { echo "second companion: exit $rc"; cat "$tmp/second.err"; exit 1; }
grep -q "another one runs" "$tmp/second.err" || { cat "$tmp/second.err"; exit 1; }
kill -0 "$first" || { echo "the first companion ended"; exit 1; }

kill -TERM "$first"
wait "$first"
rc=$?
first=
[ "$rc" -eq 0 ] || { echo "first companion after SIGTERM: exit $rc"; cat "$tmp/first.err"; exit 1; }
[ -d "$DROVANEL_DATA_DIR" ] || { echo "no data directory"; exit 1; }
echo ok
