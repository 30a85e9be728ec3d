#!/usr/bin/env bash
# The everyday check: builds with address and undefined-behaviour sanitizers, runs the whole suite,
# then the same game built for the browser in Debian's Chromium. A few minutes with a warm ccache.
# The long runs (the monkey at length, every fuzz target for a minute, the benchmark table) are
# tools/test-long.sh; CI runs both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --test
# The tree keeps one format: a file that drifts from .clang-format fails the run before any build.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
cmake --preset asan
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan
# The same game built for the browser, driven in Debian's Chromium against the sanitizer build.
bash tools/web/test.sh build/asan/kickroll
