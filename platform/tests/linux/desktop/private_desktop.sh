#!/bin/sh
# Runs a test program on a private session bus and a private Xvfb (no
# window manager) with its own accessibility bus launcher, in a temporary
# HOME; stops both by their own pids.
. "$(dirname "$0")/private_home.sh"
unset NO_AT_BRIDGE GTK_MODULES
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
i=0
while [ ! -s "$tmp/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
DISPLAY=":$(head -n1 "$tmp/display")"
export DISPLAY
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$tmp/a11y.log" 2>&1 &
launcher=$!
# Asks whether the name is owned: a call to org.a11y.Bus itself would have
# the bus activate a second launcher that is not ours.
i=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' ||
    [ $i -ge 50 ]; do
  sleep 0.1; i=$((i + 1))
done
"$@"
rc=$?
kill "$launcher" "$xvfb" 2>/dev/null
wait "$launcher" "$xvfb" 2>/dev/null
rm -rf "$tmp"
exit $rc
