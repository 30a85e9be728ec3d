#!/usr/bin/env bash
# Builds with address and undefined-behaviour sanitizers and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --test
# The tree keeps one format: a file that drifts from .clang-format fails the run before any build.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
cmake --preset asan
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan
# The frame budget's table, from brief runs of a release build: printed for the record, never a
# failure (a shared CI machine's timings say little).
bash tools/bench.sh --short || echo "The benchmark table could not be made (see above); the suite passed."
# The monkey at length, then every fuzz target for a minute; each script builds what it needs.
bash tools/monkey.sh 10000
for target in scene_loader settings harness store_rows json; do
  bash tools/fuzz.sh "$target" 60
done
# The same game built for the browser, driven in Debian's Chromium against the sanitizer build.
bash tools/web/test.sh build/asan/kickroll
