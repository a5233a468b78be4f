#!/usr/bin/env bash
# Runs a test program inside a private session: a fresh temporary HOME and
# XDG_RUNTIME_DIR, a private D-Bus session bus and, in mode "keyring", a
# gnome-keyring-daemon unlocked with a throwaway password. In mode "none"
# the bus has no Secret Service at all. The program sees the mode in
# DROVANEL_KEYRING_SESSION; nothing of the developer's session is touched.
#   keyring-session.sh keyring|none program [args...]
set -euo pipefail
mode=$1
shift

if [ "${DROVANEL_KEYRING_INNER:-}" != 1 ]; then
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/drovanel-keyring-XXXXXX")
  trap 'rm -rf "$tmp"' EXIT
  mkdir -m 700 "$tmp/home" "$tmp/run"
  export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run
  unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME DBUS_SESSION_BUS_ADDRESS DISPLAY
  unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
  config=()
  if [ "$mode" = none ]; then
    # A session bus without service files: nothing can be activated.
    cat >"$tmp/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$tmp/run</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    config=(--config-file="$tmp/bus.conf")
  fi
  status=0
  DROVANEL_KEYRING_INNER=1 dbus-run-session "${config[@]}" -- "$0" "$mode" "$@" || status=$?
  exit $status
fi

export DROVANEL_KEYRING_SESSION=$mode
if [ "$mode" != keyring ]; then
  exec "$@"
fi

# --foreground keeps the daemon our own child, so it is stopped by its id.
printf 'drovanel-throwaway\n' | gnome-keyring-daemon --foreground --unlock --components=secrets \
  >/dev/null 2>&1 &
daemon=$!
stop_daemon() {
  kill "$daemon" 2>/dev/null || true
  wait "$daemon" 2>/dev/null || true
}
trap stop_daemon EXIT
for _ in $(seq 200); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
      grep -q 'boolean true'; then
    break
  fi
  sleep 0.05
done
status=0
"$@" || status=$?
exit $status
