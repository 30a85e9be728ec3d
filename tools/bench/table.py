#!/usr/bin/env python3
"""Prints the frame budget's table from Google Benchmark JSON files: figure, budget, measured, verdict."""
import json
import sys

# (benchmark name, counter, figure, budget text, test, unit[, scale]); the test and the shown figure
# take the counter times the scale, so each figure is shown in its budget's unit.
ROWS = [
    ("BM_PhysicsStep", "step_ratio", "game physics step vs Bullet's own step", "<= 1.15x", lambda v: v <= 1.15, "x"),
    ("BM_PhysicsStep", "step_us", "game physics step, time", "(the ratio is the budget)", None, " us"),
    ("BM_PhysicsStep", "bullet_us", "Bullet's own step inside it", "(the ratio is the budget)", None, " us"),
    ("BM_FrameHooks", "hooks_us", "per-frame hooks", "< 5 us/frame", lambda v: v < 5, " us"),
    ("BM_WholeProcess/kicked", "times_real_time", "whole process, kicked and steered run", ">= 1000x real time",
     lambda v: v >= 1000, "x"),
    ("BM_WholeProcess/idle", "times_real_time", "whole process, idle level", ">= 2000x real time",
     lambda v: v >= 2000, "x"),
    ("BM_FirstLoad", "first_load_ms", "first load in a fresh process", "<= 12 ms", lambda v: v <= 12, " ms"),
    ("BM_DrawnFrame", "p50_ms", "frame p50 at 1080x1920", "(p90 is the budget)", None, " ms"),
    ("BM_DrawnFrame", "p90_ms", "frame p90 at 1080x1920", "<= 6.5 ms", lambda v: v <= 6.5, " ms"),
    ("BM_DrawnFrame", "main_thread_ms", "frame p50, the calling thread's CPU (serial)", "(p90 is the budget)", None,
     " ms"),
    ("BM_DrawnFrame", "all_threads_ms", "frame p50, CPU of all the process's threads", "(p90 is the budget)", None,
     " ms"),
    ("BM_DrawnFrame", "max_draw_calls", "draw calls per frame (most)", "< 100", lambda v: v < 100, ""),
    ("BM_DrawnMoment/crash", "p90_ms", "frame p90 after a crash", "<= 6.5 ms", lambda v: v <= 6.5, " ms"),
    ("BM_DrawnMoment/finish", "p90_ms", "frame p90 at the finish", "<= 6.5 ms", lambda v: v <= 6.5, " ms"),
    ("BM_FirstLevelFrame", "first_frame_ms", "first level frame, shaders warm", "< 20 ms", lambda v: v < 20, " ms"),
    ("BM_FirstLevelFrame", "main_thread_ms", "first level frame, the calling thread's CPU", "(wall time is the budget)",
     None, " ms"),
    ("BM_DrawnRunMemory", "resident_mb", "resident memory of a drawn run", "<= 120 MB", lambda v: v <= 120, " MB"),
    ("BM_FrameCommitPercentiles/1/iterations:36000/manual_time", "p99_ns", "store commit on the frame path, p99",
     "< 50 us", lambda v: v < 50, " us", 1e-3),
]


def load(paths):
    runs = {}
    level = ""
    for path in paths:
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue
        for b in data.get("benchmarks", []):
            name = b.get("run_name", b.get("name", ""))
            name = name.split("/iterations:")[0] if not name.startswith("BM_FrameCommit") else b.get("name", name)
            runs[name] = b
            level = b.get("label", level) or level
    return runs, level


def main():
    runs, level = load(sys.argv[1:])
    rows = []
    for bench, counter, figure, budget, test, unit, *scale in ROWS:
        b = runs.get(bench)
        if b is None and bench.startswith("BM_FrameCommit"):
            b = next((r for n, r in runs.items() if n.startswith("BM_FrameCommitPercentiles/1/")), None)
        value = None if b is None or b.get("error_occurred") else b.get(counter)
        if value is None:
            rows.append((figure, budget, "not measured", "-"))
            continue
        value *= scale[0] if scale else 1
        shown = f"{value:.3f}{unit}" if value < 10 else f"{value:.1f}{unit}"
        verdict = "-" if test is None else ("met" if test(value) else "NOT MET")
        rows.append((figure, budget, shown, verdict))
    widths = [max(len(r[i]) for r in rows + [("figure", "budget", "measured", "verdict")]) for i in range(4)]
    line = lambda r: "| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |"
    print(f"Frame budget on {level or 'the largest level'} (release build, this machine):")
    print(line(("figure", "budget", "measured", "verdict")))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


if __name__ == "__main__":
    main()
