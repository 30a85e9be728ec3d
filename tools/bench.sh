#!/usr/bin/env bash
# Builds the benchmark programs (release build) and prints one table: each figure of the frame
# budget, its budget, what this machine measured and the verdict.
#   bash tools/bench.sh           full runs, medians of several (a few minutes)
#   bash tools/bench.sh --short   brief runs for CI: prints the table, enforces nothing
# The figures are for this machine; on a shared one, run it twice and compare medians.
set -euo pipefail
cd "$(dirname "$0")/.."
short=0
[ "${1:-}" = "--short" ] && short=1
bash tools/install-deps.sh --test
cmake --preset release -DKICKROLL_BENCH=ON >/dev/null
cmake --build --preset release -j "${BENCH_JOBS:-$(nproc)}" --target kickroll bench_level bench_prefs >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export KICKROLL_BENCH_SHORT=$short SDL_AUDIODRIVER=dummy
# The drawn rows want a real window with present: with no display, a virtual one (Xvfb), installed
# here when missing; without it they are drawn offscreen and the table says so.
display=()
if [ -z "${DISPLAY:-}" ]; then
  if ! command -v xvfb-run >/dev/null; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends xvfb xauth >&2 || true
  fi
  command -v xvfb-run >/dev/null && display=(xvfb-run -a -s "-screen 0 1200x2000x24")
fi
# A program that fails leaves its rows empty; the table says so instead of stopping here.
"${display[@]}" build/release/bench_level --benchmark_filter=-BM_DrawnFrame/auto \
  --benchmark_out="$out/level.json" --benchmark_out_format=json </dev/null >&2 || true
# And the drawn frames on a small machine: two cores, the full view and dynamic resolution.
"${display[@]}" taskset -c 0,1 build/release/bench_level --benchmark_filter=BM_DrawnFrame \
  --benchmark_out="$out/auto.json" --benchmark_out_format=json </dev/null >&2 || true
build/release/bench_prefs --benchmark_filter='BM_FrameCommitPercentiles/1/' \
  --benchmark_out="$out/prefs.json" --benchmark_out_format=json </dev/null >&2 || true
table_args=()
[ "$short" = 1 ] && table_args=(--short)
python3 tools/bench/table.py "${table_args[@]}" "$out/level.json" "on 2 cores=$out/auto.json" "$out/prefs.json"
