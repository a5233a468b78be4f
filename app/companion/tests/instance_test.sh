#!/bin/bash
# One companion per login: run inside dbus-run-session with the program as
# $1. A second start exits at once; SIGTERM ends the first with 0.
set -u
prog=$1
tmp=$(mktemp -d)
first=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
export HOME=$tmp/home DROVANEL_DATA_DIR=$tmp/data XDG_CONFIG_HOME=$tmp/config
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY

owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:app.quillnest.drovanel.Companion 2>/dev/null |
    grep -q "boolean true"
}

ASAN_OPTIONS=detect_leaks=0 "$prog" 2>"$tmp/first.err" &
first=$!
for _ in $(seq 100); do owned && break; sleep 0.1; done
owned || { echo "the first companion did not take its name"; cat "$tmp/first.err"; exit 1; }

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
