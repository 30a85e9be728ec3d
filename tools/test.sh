#!/usr/bin/env bash
# Builds with address and undefined-behaviour sanitizers and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --test
cmake --preset asan
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan
