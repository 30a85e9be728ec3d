#!/usr/bin/env bash
# Measures how quick a player each level asks for and prints the README's difficulty table: the bot
# of tests/autopilot.h plays every level at each reaction time with views from short to long, and
# each cell is the shortest view (in units of road ahead) at which it still finishes ("-": none up
# to 60). The last column is a person's attempts: the median, over fifteen campaigns, of the attempts
# a bot with a 0.3 s reaction, 35 units of view and a thumb that wanders about 0.4 units off its line
# needs to finish the level (7: not within six). One process per level, run side by side.
#
#     tools/difficulty.sh                 # every level, with the suite's build (build/asan)
#     tools/difficulty.sh Utah Peru       # only these rows
#     JOBS=4 BUILD=build/dev tools/difficulty.sh
# To tune one course, the attempts alone (or a person's finish rate over forty tries) are quicker:
#     build/asan/difficulty_test --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Attempts/Utah'
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build/asan}
JOBS=${JOBS:-$(nproc)}
[ -d "$BUILD" ] || cmake --preset "$(basename "$BUILD")"
cmake --build "$BUILD" -j "$JOBS" --target difficulty_test >&2
levels=("$@")
if [ ${#levels[@]} -eq 0 ]; then
  mapfile -t levels < <(python3 -c 'import json; print("\n".join(json.load(open("assets/scenes/build-list.json"))[13:]))')
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%s\n' "${levels[@]}" | xargs -P "$JOBS" -I{} sh -c \
  'ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "$1"/difficulty_test --gtest_also_run_disabled_tests \
     --gtest_filter="PlayOrder/Sweep.DISABLED_Row/$2" >"$3/$2.out" 2>"$3/$2.err" || true' _ "$BUILD" {} "$out"
echo "| # | level | speed | length | 0.5 s | 0.35 s | 0.2 s | attempts |"
echo "|---|---|---|---|---|---|---|---|"
for level in "${levels[@]}"; do
  row=$(sed -n 's/^difficulty //p' "$out/$level.out")
  if [ -z "$row" ]; then
    echo "difficulty: no row for $level:" >&2
    cat "$out/$level.out" "$out/$level.err" >&2
    exit 1
  fi
  echo "$row"
  sed 's/^/  /' "$out/$level.err" >&2
done
