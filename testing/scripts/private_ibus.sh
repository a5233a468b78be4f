# Sourced by test scripts: start_private_ibus DIR starts an ibus-daemon of
# its own (no panel, config or cache; its log DIR/daemon.log) on the session
# bus of the caller, sets daemon to its pid and exports IBUS_ADDRESS; it
# fails, with the log printed, when the daemon gives no address in 10 s.
# XDG_RUNTIME_DIR and IBUS_ADDRESS_FILE should point into DIR already.
start_private_ibus() {
  ibus-daemon --panel=disable --emoji-extension=disable --config=disable --cache=none --single \
    >"$1/daemon.log" 2>&1 &
  daemon=$!
  local address=
  for _ in $(seq 100); do
    address=$(ibus address 2>/dev/null)
    [ -n "$address" ] && [ "$address" != "(null)" ] && break
    address=
    sleep 0.1
  done
  if [ -z "$address" ]; then
    echo "FAIL: no daemon address"
    cat "$1/daemon.log"
    return 1
  fi
  export IBUS_ADDRESS=$address
}
