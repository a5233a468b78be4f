#!/usr/bin/env bash
# Installs what is needed, builds the test tree (ASan + UBSan, warnings as
# errors) and runs the whole test suite there, then builds the release tree
# and runs the checks that need an unsanitized build (valgrind, the installed
# library). The flags of each tree are the presets in CMakePresets.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" test
(cd "$root" && ctest --preset test -j "$(nproc)")
# The mixer's threads under ThreadSanitizer.
bash "$root/scripts/build.sh" tsan
(cd "$root" && ctest --preset tsan)
bash "$root/scripts/build.sh" release
(cd "$root" && ctest --preset release -j "$(nproc)")
# The decision accuracy on the sample sentences, printed.
python3 "$root/bench/accuracy.py" --drovanel "$root/build/release/apps/cli/drovanel" \
  --failures 10 "$root/data/dev-sample.txt"
