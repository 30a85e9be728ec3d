#!/usr/bin/env python3
"""Prints the frame budget's table from Google Benchmark JSON files: figure, budget, measured, verdict.

    table.py [--short] FILE...   --short: the files come from brief runs (CI); the verdicts say so
"""
import json
import sys

# Figures that brief runs measure too differently to judge against the budget: the whole-process
# budgets are for a minute of game time, start-up included, where a brief run plays a quarter of one
# (start-up weighs four times as much); the step ratio is the median of eleven pairs of runs, where a
# brief run makes one pair, which wanders by several hundredths.
NOT_JUDGED_WHEN_SHORT = {
    "BM_WholeProcess/kicked": "a quarter-minute run",
    "BM_WholeProcess/unsteered": "a quarter-minute run",
    "BM_PhysicsStep": "one pair of brief runs",
}

# (benchmark name, counter, figure, budget text, test, unit[, scale]); the test and the shown figure
# take the counter times the scale, so each figure is shown in its budget's unit.
ROWS = [
    ("BM_PhysicsStep", "step_ratio", "physics step (behaviours, Bullet, events) vs Bullet stepping the bodies the game gives it",
     "<= 1.15x", lambda v: v <= 1.15, "x"),
    ("BM_PhysicsStep", "step_us", "physics step of the steered run, time", "(the ratio is the budget)", None, " us"),
    ("BM_PhysicsStep", "bullet_us", "Bullet's own step inside it, time", "(the ratio is the budget)", None, " us"),
    ("BM_BulletAllBodies", "all_bodies_us", "Bullet alone stepping every body of the level (nothing left out)",
     "(beside the step above)", None, " us"),
    (("BM_PhysicsStep", "step_us", "BM_BulletAllBodies", "all_bodies_us"), None,
     "physics step vs Bullet stepping every body of the level", "(no budget: what the window saves)", None, "x"),
    ("BM_FrameHooks", "hooks_us", "per-frame hooks and routines", "< 5 us/frame", lambda v: v < 5, " us"),
    ("BM_WholeProcess/kicked", "times_real_time", "whole kickroll process replaying a steered run, start-up included",
     ">= 1000x real time", lambda v: v >= 1000, "x"),
    ("BM_WholeProcess/kicked", "game_seconds", "  game time it plays", "", None, " s"),
    ("BM_WholeProcess/unsteered", "times_real_time",
     "whole kickroll process, kicked and never steered (crash, death screen)", "(no budget)", None, "x"),
    ("BM_WholeProcess/unsteered", "game_seconds", "  game time it plays", "", None, " s"),
    ("BM_FirstLoad", "first_load_ms", "first load of the level in a fresh process", "<= 12 ms", lambda v: v <= 12,
     " ms"),
    ("BM_FirstLevelFrame", "first_frame_ms", "load to the first drawn level frame, uploads included", "< 20 ms",
     lambda v: v < 20, " ms"),
    ("BM_DrawnFrame/full", "windowed", "drawn frames below: in a real window with present (1) or offscreen (0)", "",
     None, ""),
    ("BM_DrawnFrame/full", "p50_ms", "draw over the whole level at 1080x1920, full view, p50", "(p90 is the budget)",
     None, " ms"),
    ("BM_DrawnFrame/full", "p90_ms", "draw over the whole level at 1080x1920, full view, p90", "<= 6.5 ms",
     lambda v: v <= 6.5, " ms"),
    ("BM_DrawnFrame/full", "p99_ms", "draw over the whole level at 1080x1920, full view, p99", "", None, " ms"),
    ("BM_DrawnFrame/full on 2 cores", "p90_ms", "the same pinned to 2 cores, full view, p90", "<= 16.7 ms",
     lambda v: v <= 16.7, " ms"),
    ("BM_DrawnFrame/auto on 2 cores", "p90_ms", "the same pinned to 2 cores, dynamic resolution, p90",
     "<= 16.7 ms", lambda v: v <= 16.7, " ms"),
    ("BM_DrawnFrame/auto on 2 cores", "scale", "  the view scale it ended at", "0.5 to 1", None, ""),
    ("BM_DrawnFrame/full", "max_draw_calls", "draw calls per frame (most)", "< 100", lambda v: v < 100, ""),
    ("BM_DrawnMoment/crash", "p90_ms", "frame p90 after a crash (offscreen)", "<= 6.5 ms", lambda v: v <= 6.5, " ms"),
    ("BM_DrawnMoment/finish", "p90_ms", "frame p90 at the finish (offscreen)", "<= 6.5 ms", lambda v: v <= 6.5, " ms"),
    ("BM_DrawnRunMemory", "windowed", "memory row below: the game in its window (1) or headless (0)", "", None, ""),
    ("BM_DrawnRunMemory", "resident_mb", "peak resident memory of kickroll playing the whole level, drawn and presented at 1080x1920", "<= 120 MB",
     lambda v: v <= 120, " MB"),
    ("BM_FrameCommitPercentiles/1/iterations:36000/manual_time", "p99_ns", "store commit on the frame path, p99",
     "< 50 us", lambda v: v < 50, " us", 1e-3),
]


# Rows whose figure depends on how the game reaches SDL2, its mixer, epoxy and fontconfig (linked,
# or opened late, KICKROLL_OPEN_LIBRARIES_LATE): a fresh process pays for linked ones at start-up.
STARTUP_ROWS = ("BM_WholeProcess/kicked", "BM_WholeProcess/unsteered", "BM_FirstLoad")


def load(paths):
    """Each path's benchmarks by name; a path given as "SUFFIX=FILE" (a run pinned to fewer cores)
    adds " SUFFIX" to its names, so they sit beside the same benchmarks run on every core."""
    runs = {}
    level = ""
    libraries = None
    for path in paths:
        suffix = ""
        if "=" in path:
            suffix, path = path.split("=", 1)
            suffix = " " + suffix
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue
        libraries = data.get("context", {}).get("libraries", libraries)
        for b in data.get("benchmarks", []):
            name = b.get("run_name", b.get("name", ""))
            name = name.split("/iterations:")[0] if not name.startswith("BM_FrameCommit") else b.get("name", name)
            runs[name + suffix] = b
            level = b.get("label", level) or level
    return runs, level, libraries


def main():
    args = sys.argv[1:]
    short = "--short" in args
    runs, level, libraries = load([a for a in args if a != "--short"])
    rows = []
    for bench, counter, figure, budget, test, unit, *scale in ROWS:
        if isinstance(bench, tuple):  # a ratio of two benchmarks' counters
            top, bottom = runs.get(bench[0]), runs.get(bench[2])
            a = top and not top.get("error_occurred") and top.get(bench[1])
            c = bottom and not bottom.get("error_occurred") and bottom.get(bench[3])
            rows.append((figure, budget, f"{a / c:.3f}{unit}" if a and c else "not measured", "-"))
            continue
        if bench in STARTUP_ROWS and counter != "game_seconds" and libraries:
            figure += f" (libraries {libraries})"
        b = runs.get(bench)
        if b is None and bench.startswith("BM_FrameCommit"):
            b = next((r for n, r in runs.items() if n.startswith("BM_FrameCommitPercentiles/1/")), None)
        value = None if b is None or b.get("error_occurred") else b.get(counter)
        if value is None:
            rows.append((figure, budget, "not measured", "-"))
            continue
        value *= scale[0] if scale else 1
        shown = f"{value:.3f}{unit}" if value < 10 else f"{value:.1f}{unit}"
        if test is None:
            verdict = "-"
        elif short and bench in NOT_JUDGED_WHEN_SHORT:
            verdict = "not judged: " + NOT_JUDGED_WHEN_SHORT[bench]
        else:
            verdict = "met" if test(value) else "NOT MET"
        rows.append((figure, budget, shown, verdict))
    widths = [max(len(r[i]) for r in rows + [("figure", "budget", "measured", "verdict")]) for i in range(4)]
    line = lambda r: "| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |"
    runs_were = "release build, brief runs that enforce nothing" if short else "release build"
    print(f"Frame budget on {level or 'the largest level'} ({runs_were}, this machine):")
    print(line(("figure", "budget", "measured", "verdict")))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


if __name__ == "__main__":
    main()
