#!/bin/bash
# One companion per login, with the program as $1: on a private session
# bus, a private Xvfb and a temporary HOME (set before the bus starts, so
# that what the bus starts uses it too). The first start shows onboarding;
# its tray item and menu are on the bus; the menu's 설정 maps the settings
# window and 자동 전환 writes settings.json; a second start exits at once;
# 종료 and SIGTERM end it with 0.
#
# With "ime IME_PROGRAM" after the program it runs in input-method mode: a
# share folder carrying the input method, a private ibus-daemon; the
# companion installs the input method into the data directory and asks the
# user to add its source.
set -u
prog=$1
mode=${2:-tap}
ime=${3:-}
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
daemon=
engines=
stop_pid() {  # TERM, a bounded wait, then KILL
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null
}
cleanup() {
  [ -n "$first" ] && stop_pid "$first"
  [ -n "$daemon" ] && stop_pid "$daemon"
  for p in $engines; do stop_pid "$p"; done
  [ -n "$xvfb" ] && stop_pid "$xvfb" && wait "$xvfb" 2>/dev/null
}
trap cleanup EXIT
unset WAYLAND_DISPLAY

if [ "$mode" = ime ]; then
  share=$tmp/share/drovanel
  mkdir -p "$share/ime/DrovanelIME"
  cp "$DROVANEL_RESOURCE_DIR/drovanel-companion.json" "$DROVANEL_RESOURCE_DIR/drovanel-ime.json" \
    "$share/"
  cp "$ime" "$DROVANEL_RESOURCE_DIR/drovanel-ime.json" "$share/ime/DrovanelIME/"
  export DROVANEL_RESOURCE_DIR=$share XDG_RUNTIME_DIR=$tmp/run IBUS_ADDRESS_FILE=$tmp/ibus-address
  export GSETTINGS_BACKEND=memory
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  . "$(dirname "$0")/../../../testing/scripts/private_ibus.sh"
  start_private_ibus "$tmp" || exit 1
fi

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$tmp/display")"

owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:app.quillnest.drovanel 2>/dev/null |
    grep -q "boolean true"
}
# The first companion ends with 0 after what $1 names.
ends_with_zero() {
  wait "$first"
  local rc=$?
  first=
  [ "$rc" -eq 0 ] || { echo "after $1: exit $rc"; cat "$tmp/first.err"; exit 1; }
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

# The tray item and its menu.
item=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
  org.freedesktop.DBus.ListNames | grep -o "org.kde.StatusNotifierItem-$first-[0-9]*")
[ -n "$item" ] || { echo "no tray item"; exit 1; }
prop() {
  dbus-send --session --print-reply --dest="$item" /StatusNotifierItem \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:"$1"
}
prop Title | grep -q '"드로"' || { echo "title:"; prop Title; exit 1; }
if [ "$mode" = ime ]; then
  # Installed, but its source is not among the enabled ones yet.
  [ -x "$DROVANEL_DATA_DIR/input-methods/DrovanelIME/drovanel-ime" ] ||
    { echo "the input method was not installed"; exit 1; }
  prop ToolTip | grep -q '"입력 소스에 드로를 추가해 주세요"' || { echo "tooltip:"; prop ToolTip; exit 1; }
  engines=$(ps -o pid= --ppid "$first")  # the input method it started
  kill -TERM "$first"
  ends_with_zero SIGTERM
  echo ok
  exit 0
fi
prop ToolTip | grep -q '"드로 권한 필요"' || { echo "tooltip:"; prop ToolTip; exit 1; }
menu() {
  dbus-send --session --print-reply --dest="$item" /MenuBar com.canonical.dbusmenu."$@"
}
menu AboutToShow int32:0 >/dev/null
menu GetLayout int32:0 int32:-1 array:string: >"$tmp/layout"
id() { awk -v want="string \"$1\"" '/int32 [0-9]+$/ { id = $2 } index($0, want) { print id; exit }' "$tmp/layout"; }
switch=$(id "자동 전환")
settings=$(id "설정")
quit=$(id "종료")
[ -n "$switch" ] && [ -n "$settings" ] && [ -n "$quit" ] || { echo "menu:"; cat "$tmp/layout"; exit 1; }
menu Event int32:"$settings" string:clicked variant:int32:0 uint32:0 >/dev/null
for _ in $(seq 100); do window 설정 && break; sleep 0.1; done
window 설정 || { echo "no settings window"; cat "$tmp/first.err"; exit 1; }
menu Event int32:"$switch" string:clicked variant:int32:0 uint32:0 >/dev/null
for _ in $(seq 50); do grep -q '"enabled": false' "$DROVANEL_DATA_DIR/settings.json" 2>/dev/null && break; sleep 0.1; done
grep -q '"enabled": false' "$DROVANEL_DATA_DIR/settings.json" ||
  { echo "자동 전환 did not write the settings"; exit 1; }

# 종료 from the menu, then SIGTERM for a second run: both flush and end with 0.
menu Event int32:"$quit" string:clicked variant:int32:0 uint32:0 >/dev/null
ends_with_zero 종료
[ -s "$DROVANEL_DATA_DIR/stats.json" ] || { echo "no statistics written"; exit 1; }

ASAN_OPTIONS=detect_leaks=0 "$prog" 2>"$tmp/first.err" &
first=$!
for _ in $(seq 100); do owned && break; sleep 0.1; done
owned || { echo "the companion did not start again"; cat "$tmp/first.err"; exit 1; }
kill -TERM "$first"
ends_with_zero SIGTERM
echo ok
