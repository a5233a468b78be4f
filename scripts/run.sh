#!/usr/bin/env bash
# Installs what is needed, builds the release tree and runs drovanel with the
# given arguments; without arguments it types a short demonstration.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" release
bin="$root/build/release/apps/cli/drovanel"
if [ $# -gt 0 ]; then
  exec "$bin" "$@"
fi
demo='dkssudgktpdy, dhsmf meetingdms 3tldpdy. see you at the PCqkd!'
echo "keys:   $demo"
printf '%s\n' "$demo" | "$bin" type | sed 's/^/typed:  /'
