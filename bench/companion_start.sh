#!/bin/bash
# Start of the real companion to its tray item on the session bus: RUNS
# starts (default 10) of PROGRAM on a private session bus, Xvfb and a
# temporary HOME with a finished onboarding; prints each time, the median
# and the worst (goal: under 300 ms). Usage: companion_start.sh PROGRAM [RUNS]
set -u
prog=$(realpath "$1")
runs=${2:-10}
if [ -z "${DROVANEL_PRIVATE_SESSION:-}" ]; then
  tmp=$(mktemp -d)
  export DROVANEL_PRIVATE_SESSION=$tmp HOME=$tmp/home DROVANEL_DATA_DIR=$tmp/data \
    XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/share XDG_CACHE_HOME=$tmp/cache
  mkdir -p "$HOME" "$DROVANEL_DATA_DIR"
  echo '{"onboardingDone": true}' >"$DROVANEL_DATA_DIR/settings.json"
  dbus-run-session -- "$0" "$@"
  rc=$?
  rm -rf "$tmp"
  exit $rc
fi
tmp=$DROVANEL_PRIVATE_SESSION
unset WAYLAND_DISPLAY
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill -TERM $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$tmp/display")"

times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$prog" 2>/dev/null &
  pid=$!
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.ListNames 2>/dev/null | grep -q "StatusNotifierItem-$pid-"; do
    kill -0 "$pid" 2>/dev/null || { echo "the companion ended"; exit 1; }
  done
  end=$(date +%s%N)
  times+=($(((end - start) / 1000000)))
  kill -TERM "$pid"
  wait "$pid"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "start to tray item (ms): ${times[*]}"
echo "median ${sorted[$((runs / 2))]} ms, worst ${sorted[$((runs - 1))]} ms (goal under 300 ms)"
