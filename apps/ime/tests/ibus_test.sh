#!/usr/bin/env bash
# The input method on a private IBus daemon, under dbus-run-session:
# everything in a temporary folder, the engine from the build tree's
# component folder, a test client typing through one input context.
# Usage: ibus_test.sh CLIENT COMPONENT_DIR RESOURCE_DIR
set -uo pipefail
client=$1
export IBUS_COMPONENT_PATH=$2
export DROVANEL_RESOURCE_DIR=$3

tmp=$(mktemp -d)
daemon=
engine_pids() {
  [ -n "$daemon" ] && ps -o pid=,comm= --ppid "$daemon" | awk '$2 ~ /^drovanel-ime/ {print $1}'
}
stop_pid() {  # pid: TERM, a bounded wait, then KILL
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null
}
cleanup() {
  if [ -n "$daemon" ]; then
    local engines
    engines=$(engine_pids)
    stop_pid "$daemon"
    for p in $engines; do stop_pid "$p"; done
    wait "$daemon" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data
export XDG_CACHE_HOME=$tmp/cache XDG_STATE_HOME=$tmp/state XDG_RUNTIME_DIR=$tmp/run
export DROVANEL_DATA_DIR=$tmp/drovanel IBUS_ADDRESS_FILE=$tmp/ibus-address
export GSETTINGS_BACKEND=memory
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" \
  "$DROVANEL_DATA_DIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"

. "$(dirname "$0")/../../../testing/scripts/private_ibus.sh"
start_private_ibus "$tmp" || exit 1

failures=0
expect() {  # name, wanted output, client arguments...
  local name=$1 want=$2 got
  shift 2
  got=$(timeout 30 "$client" "$@" 2>"$tmp/client.err" | tail -n 1)
  if [ "$got" == "$want" ]; then
    echo "ok: $name"
  else
    echo "FAIL: $name: got '$got', want '$want'"
    cat "$tmp/client.err"
    failures=$((failures + 1))
  fi
}

# SIGTERM first, while the data directory holds no statistics yet.
timeout 30 "$client" --surrounding --type "dkssud" --print --wait-file "$tmp/go" \
  > "$tmp/held.out" 2>&1 &
held=$!
for _ in $(seq 100); do grep -q '^text=' "$tmp/held.out" && break; sleep 0.1; done
engine=$(engine_pids | head -n 1)
if [ -z "$engine" ] || [ -e "$DROVANEL_DATA_DIR/stats.json" ]; then
  echo "FAIL: SIGTERM: engine '$engine', stats.json before the signal"
  failures=$((failures + 1))
else
  kill -TERM "$engine"
  for _ in $(seq 50); do kill -0 "$engine" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$engine" 2>/dev/null; then
    echo "FAIL: SIGTERM: the engine still runs"; failures=$((failures + 1)); stop_pid "$engine"
  elif ! grep -q '"words"' "$DROVANEL_DATA_DIR/stats.json" 2>/dev/null; then
    echo "FAIL: SIGTERM: no stats.json"; failures=$((failures + 1))
  else
    echo "ok: SIGTERM flushes stats.json"
  fi
fi
touch "$tmp/go"
wait "$held"

if ibus list-engine 2>/dev/null | grep -qw drovanel; then
  echo "ok: list-engine"
else
  echo "FAIL: list-engine"; failures=$((failures + 1))
fi

expect "typing with surrounding text" "text=안녕하세요 |preedit=" --surrounding --type "dkssudgktpdy "
expect "typing without surrounding text" "text=안녕하세요 |preedit=" --type "dkssudgktpdy "
expect "password field passes every key" "text=dkssud |preedit=" \
  --surrounding --purpose password --type "dkssud "
expect "focus out leaves the shown word once" "text=안녕|preedit=" \
  --surrounding --type "dkssud" --focus-out
# A default-off app types in manual mode, in the language the user had last:
# English after an English word.
expect "an English word stays English" "text=hello |preedit=" --surrounding --type "hello "
expect "a terminal gets every key untouched" "text=dkssud |preedit=" \
  --name gtk3-im:gnome-terminal-server --surrounding --type "dkssud "
printf '{"userEnabledDefaultOff": ["gnome-terminal-server"]}\n' > "$DROVANEL_DATA_DIR/settings.json"
gdbus emit --session --object-path /app/quillnest/drovanel \
  --signal app.quillnest.drovanel.Notifications.Notify \
  "'app.quillnest.drovanel.settings-changed'" "@a{sv} {}" > /dev/null
expect "a terminal switched on types Korean" "text=안녕 |preedit=" \
  --name gtk3-im:gnome-terminal-server --surrounding --type "dkssud "

# Last: a rewrite by the language key teaches the engine the word.
expect "the Hangul key only switches without surrounding text" "text=하세요 |preedit=" \
  --type "gktpdy " --hangul --hangul
expect "a double Hangul key rewrites the last word" "text=dkssud |preedit=" \
  --surrounding --type "dkssud " --hangul --hangul

[ "$failures" -eq 0 ] || { echo "--- daemon log"; cat "$tmp/daemon.log"; }
exit "$failures"
