#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer (clang, address and undefined-behaviour sanitizers):
#   tools/fuzz.sh TARGET SECONDS      TARGET: scene_loader, settings, harness, store_rows or json
# First it replays the target's regression cases (inputs that once crashed), then it fuzzes from the
# seed corpus in tests/fuzz/corpus/TARGET. New interesting inputs collect in build/fuzz/corpus/TARGET;
# a crash is saved as build/fuzz/crashes/TARGET-* and fails the run: add it to
# tests/fuzz/regressions/TARGET once it is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
targets="scene_loader settings harness store_rows json"
if [ $# -ne 2 ] || [[ " $targets " != *" $1 "* ]] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz.sh TARGET SECONDS (TARGET: ${targets// /, })" >&2
  exit 2
fi
target=$1 seconds=$2
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j "${FUZZ_JOBS:-$(nproc)}" --target "fuzz_$target" > build/fuzz-build.log 2>&1 ||
  { tail -30 build/fuzz-build.log; exit 1; }
program=build/fuzz/fuzz_$target
mkdir -p "build/fuzz/corpus/$target" build/fuzz/crashes
# Mesa and SDL keep a little memory to the end: leak reports here would be noise.
export ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy
"$program" -runs=1 tests/fuzz/regressions/"$target"/* > "build/fuzz/$target-regressions.log" 2>&1 ||
  { tail -30 "build/fuzz/$target-regressions.log"; exit 1; }
"$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 -max_len=16384 -print_final_stats=1 \
  -artifact_prefix="build/fuzz/crashes/$target-" "build/fuzz/corpus/$target" "tests/fuzz/corpus/$target" \
  > "build/fuzz/$target.log" 2>&1 || { tail -40 "build/fuzz/$target.log"; exit 1; }
grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "build/fuzz/$target.log" | tr '\n' ' ' |
  sed "s/^/$target: /;s/$/\n/"
