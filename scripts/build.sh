#!/usr/bin/env bash
# Configures and builds one preset of CMakePresets.json (test, release, tsan, bench,
# dev) into build/<preset> with all cores.
#   scripts/build.sh <preset> [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=$1
shift
cd "$root"
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
