# Sourced by the private-daemon wrappers: re-runs the caller under
# dbus-run-session once, then makes a temporary HOME with its XDG folders
# in $tmp.
if [ -z "${DROVANEL_PRIVATE_SESSION:-}" ]; then
  DROVANEL_PRIVATE_SESSION=1 exec dbus-run-session -- sh "$0" "$@"
fi
set -u
tmp=$(mktemp -d)
export HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache"
export XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/run" GSETTINGS_BACKEND=memory
mkdir -p "$tmp/run" && chmod 700 "$tmp/run"
