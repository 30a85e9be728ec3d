#!/usr/bin/env bash
# Builds the optimised game and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target kickroll
exec build/release/kickroll "$@"
