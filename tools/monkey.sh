#!/usr/bin/env bash
# The monkey at length: tools/monkey.sh MOVES plays MOVES seeded random moves on each of the three
# seeds at once, in the sanitizer build, checking the game's invariants after every move. CI plays
# 10,000; `tools/monkey.sh 100000` is the long run (the README gives its figures).
set -euo pipefail
cd "$(dirname "$0")/.."
moves=${1:-10000}
if ! [[ "$moves" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: tools/monkey.sh MOVES" >&2
  exit 2
fi
cmake --preset asan > /dev/null
cmake --build --preset asan -j "$(nproc)" --target monkey_test kickroll > build/monkey-build.log 2>&1 ||
  { tail -30 build/monkey-build.log; exit 1; }
pids=()
for seed in 0 1 2; do
  KICKROLL_MONKEY_MOVES=$moves SDL_AUDIODRIVER=dummy build/asan/monkey_test --gtest_filter="Seeds/Monkey.*/$seed" \
    > "build/monkey-$seed.log" 2>&1 &
  pids+=($!)
done
status=0
for seed in 0 1 2; do
  if ! wait "${pids[$seed]}"; then
    status=1
    tail -40 "build/monkey-$seed.log"
  fi
  grep "^monkey seed" "build/monkey-$seed.log" || true
done
exit $status
