#!/usr/bin/env bash
# Installs what is needed, builds the test tree (ASan + UBSan) and runs the
# whole test suite there, then builds the release tree and runs the checks
# that need an unsanitized build (valgrind, the installed library).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDROVANEL_SANITIZE=ON
(cd "$root/build/test" && ctest --output-on-failure -j "$(nproc)")
# The mixer's threads under ThreadSanitizer.
cmake -S "$root" -B "$root/build/tsan" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDROVANEL_TSAN=ON -DDROVANEL_PLACEHOLDER_LEXICON=ON -DDROVANEL_BENCH=OFF >/dev/null
cmake --build "$root/build/tsan" -j "$(nproc)" --target core_tests_mixer_mixer_test
(cd "$root/build/tsan" && ctest --output-on-failure -R '^Mixer\.')
bash "$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release \
  -DDROVANEL_TESTS=OFF -DDROVANEL_BENCH=OFF
(cd "$root/build/release" && ctest --output-on-failure -j "$(nproc)")
# The decision accuracy on the sample sentences, printed.
python3 "$root/bench/accuracy.py" --drovanel "$root/build/release/apps/cli/drovanel" \
  --failures 10 "$root/data/dev-sample.txt"
