#!/usr/bin/env bash
# The long runs that tools/test.sh leaves out: the monkey at 10,000 moves a seed, every fuzz target
# for a minute, the frame budget's table from brief benchmark runs, and the desktop window checked
# under a window manager (tools/window-check.sh). Each script builds what it
# needs (the monkey the sanitizer build, the fuzzers a clang build, the table a release build).
# About half an hour on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --test
bash tools/monkey.sh 10000
for target in scene_loader settings harness store_rows json; do
  bash tools/fuzz.sh "$target" 60
done
# Printed for the record, never a failure (a shared CI machine's timings say little).
bash tools/bench.sh --short || echo "The benchmark table could not be made (see above); the runs passed."
# The desktop window under a real window manager, driven by real key presses (the release build the
# table above built): about a quarter of a minute.
cmake --build --preset release -j "$(nproc)" --target kickroll >/dev/null
bash tools/window-check.sh build/release/kickroll
