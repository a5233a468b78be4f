#!/bin/sh
# Runs a test program on a private session bus with a private ibus-daemon
# (the xkb engines and the in-memory config from a temporary component
# folder), in a temporary HOME; stops the daemon by its own pid.
. "$(dirname "$0")/private_home.sh"
export IBUS_COMPONENT_PATH="$tmp/components" IBUS_ADDRESS_FILE="$tmp/ibus-address"
mkdir -p "$tmp/components"
cp /usr/share/ibus/component/simple.xml /usr/share/ibus/component/memconf.xml "$tmp/components/"
ibus-daemon --panel=disable --emoji-extension=disable --config=/usr/libexec/ibus-memconf \
  --cache=none --address="unix:path=$tmp/ibus-socket" >"$tmp/daemon.log" 2>&1 &
daemon=$!
i=0
while [ ! -s "$IBUS_ADDRESS_FILE" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
IBUS_ADDRESS=$(ibus address 2>/dev/null)
export IBUS_ADDRESS
"$@"
rc=$?
kill "$daemon" 2>/dev/null
wait "$daemon" 2>/dev/null
[ $rc -ne 0 ] && cat "$tmp/daemon.log" >&2
rm -rf "$tmp"
exit $rc
