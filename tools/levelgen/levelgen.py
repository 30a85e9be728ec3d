#!/usr/bin/env python3
"""Writes a country's level scene from its course description: ground, borders, rows of obstacles
with a gap to steer through, coin lines, checkpoint gates and the finish banner. Deterministic: the
same description gives the same file, so levels can be regenerated and reviewed as diffs.

    python3 tools/levelgen/levelgen.py Romania      # writes assets/scenes/Romania.json
"""
import json
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
HALF_WIDTH = 6.0       # the course runs along +z between x = -6 and +6
BALL = 0.5             # the ball's radius
START_CLEAR = 35.0     # no obstacle this close to the start
CHECKPOINT_CLEAR = 14  # nor this close to a checkpoint (a continue lands on it)

# What each kind of obstacle looks like: its collider size and the pieces it is drawn with.
# Pieces are (shape, offset, size, colour) in world units from the object's centre.
KINDS = {
    "Obstacle": ([3.0, 1.4, 0.9], [
        ("cube", [0, 0, 0], [3.0, 1.4, 0.9], "#f4a261"),
        ("cube", [-1.0, 0, -0.46], [0.5, 1.42, 0.02], "#ffffff"),
        ("cube", [0, 0, -0.46], [0.5, 1.42, 0.02], "#ffffff"),
        ("cube", [1.0, 0, -0.46], [0.5, 1.42, 0.02], "#ffffff")]),
    "Horse": ([0.9, 2.0, 2.3], [
        ("cube", [0, 0.25, 0], [0.8, 0.8, 1.9], "#8b5a2b"),
        ("cube", [0, 0.9, -1.05], [0.45, 0.9, 0.45], "#8b5a2b"),
        ("cube", [0, 1.25, -1.35], [0.4, 0.35, 0.7], "#7a4d24"),
        ("cube", [0, 0.95, -0.85], [0.12, 0.6, 0.5], "#2b1a0c"),
        ("cube", [-0.28, -0.6, -0.7], [0.18, 0.8, 0.18], "#5a3a1a"),
        ("cube", [0.28, -0.6, -0.7], [0.18, 0.8, 0.18], "#5a3a1a"),
        ("cube", [-0.28, -0.6, 0.7], [0.18, 0.8, 0.18], "#5a3a1a"),
        ("cube", [0.28, -0.6, 0.7], [0.18, 0.8, 0.18], "#5a3a1a")]),
    "Sheep": ([1.1, 1.1, 1.5], [
        ("sphere", [0, 0.1, 0.1], [1.1, 0.85, 1.4], "#f5f5f0"),
        ("cube", [0, 0.25, -0.75], [0.4, 0.45, 0.45], "#2b2b2b"),
        ("cube", [-0.3, -0.4, -0.35], [0.14, 0.35, 0.14], "#2b2b2b"),
        ("cube", [0.3, -0.4, -0.35], [0.14, 0.35, 0.14], "#2b2b2b"),
        ("cube", [-0.3, -0.4, 0.45], [0.14, 0.35, 0.14], "#2b2b2b"),
        ("cube", [0.3, -0.4, 0.45], [0.14, 0.35, 0.14], "#2b2b2b")]),
    "Man": ([0.8, 1.9, 0.6], [
        ("cube", [0, -0.5, 0], [0.5, 0.9, 0.3], "#264653"),
        ("cube", [0, 0.3, 0], [0.7, 0.75, 0.35], "#3a86ff"),
        ("sphere", [0, 0.85, 0], [0.42, 0.45, 0.42], "#e0ac69"),
        ("cube", [0, 1.05, 0], [0.44, 0.12, 0.44], "#3d2b1f")]),
    "Car": ([2.0, 1.4, 3.8], [
        ("cube", [0, -0.15, 0], [2.0, 0.7, 3.8], "#e63946"),
        ("cube", [0, 0.45, 0.2], [1.7, 0.55, 2.0], "#d62839"),
        ("cube", [0, 0.45, -0.82], [1.6, 0.45, 0.04], "#a8dadc"),
        ("cylinder", [-1.0, -0.45, -1.2], [0.6, 0.25, 0.6], "#1b1b1b"),
        ("cylinder", [1.0, -0.45, -1.2], [0.6, 0.25, 0.6], "#1b1b1b"),
        ("cylinder", [-1.0, -0.45, 1.2], [0.6, 0.25, 0.6], "#1b1b1b"),
        ("cylinder", [1.0, -0.45, 1.2], [0.6, 0.25, 0.6], "#1b1b1b")]),
}
WHEEL = [0, 0, 90]  # wheels stand on their edge

# Each country: its look, its length and what stands on its road.
COUNTRIES = {
    "Romania": {
        "seed": 13, "length": 980, "rowGap": (22, 32), "kinds": ["Obstacle", "Horse", "Sheep", "Man", "Car"],
        "ground": "#7cc25b", "stripe": "#6fb44f", "border": "#fafafa",
        "environment": {"skyTop": "#3a7bd5", "skyHorizon": "#cfe8ff", "fogStart": 90, "fogEnd": 320},
    },
}


def piece(shape, offset, size, colour, rotation=None):
    p = {"shape": shape, "offset": offset, "size": size, "color": colour}
    if rotation:
        p["rotation"] = rotation
    return p


def solid(name, position, scale, pieces, tag=None):
    o = {"name": name, "position": position, "scale": scale,
         "mesh": {"visible": False, "pieces": pieces}, "body": {"kind": "static"}}
    if tag:
        o["tag"] = tag
    return o


def obstacle(kind, index, x, z):
    size, parts = KINDS[kind]
    y = size[1] / 2
    pieces = [piece(s, o, sz, c, WHEEL if s == "cylinder" else None) for s, o, sz, c in parts]
    return solid(f"{kind}{index}", [x, y, z], size, pieces, kind)


def coin(index, x, z):
    return {"name": f"Coin{index}", "position": [x, 0.9, z], "scale": [0.9, 0.9, 0.9],
            "mesh": {"visible": False, "pieces": [
                piece("cylinder", [0, 0, 0], [0.8, 0.14, 0.8], "#ffd23f", [90, 0, 0]),
                piece("cylinder", [0, 0, 0], [0.5, 0.16, 0.5], "#f4b400", [90, 0, 0])]},
            "body": {"kind": "static", "trigger": True},
            "behaviours": {"CoinPickup": {"playerCollision": "Player"}, "Spin": {"degreesPerSecond": 200}}}


def gate(name, z, colour, behaviours, banner=None):
    pieces = [piece("cube", [-HALF_WIDTH + 0.2, 1.5, 0], [0.35, 3.6, 0.35], colour),
              piece("cube", [HALF_WIDTH - 0.2, 1.5, 0], [0.35, 3.6, 0.35], colour),
              piece("cube", [0, 3.2, 0], [2 * HALF_WIDTH, 0.5, 0.3], colour)]
    if banner:
        for i in range(12):
            for row in range(2):
                c = "#111111" if (i + row) % 2 else "#ffffff"
                pieces.append(piece("cube", [-HALF_WIDTH + 0.5 + i, 2.75 - row * 0.45, 0.0], [1.0, 0.45, 0.2], c))
    return {"name": name, "position": [0, BALL, z], "scale": [2 * HALF_WIDTH, 3.0, 1.0],
            "mesh": {"visible": False, "pieces": pieces},
            "body": {"kind": "static", "trigger": True}, "behaviours": behaviours}


def course(country):
    c = COUNTRIES[country]
    rng = random.Random(c["seed"])
    length = c["length"]
    total = length + 60
    objects = [{"prefab": "LevelRig"}]
    objects.append({"name": "Ground", "position": [0, -0.5, total / 2 - 20], "scale": [2 * HALF_WIDTH, 1, total],
                    "mesh": {"shape": "cube", "color": c["ground"]}, "body": {"kind": "static", "friction": 1.0}})
    # Mown stripes across the road tell the player how fast the ball runs.
    stripes = [piece("plane", [0, 0.01, z - total / 2 + 20], [2 * HALF_WIDTH, 1, 4], c["stripe"])
               for z in range(0, int(total) - 20, 8)]
    objects.append({"name": "Stripes", "position": [0, 0, total / 2 - 20], "mesh": {"visible": False, "pieces": stripes}})
    for side, x in (("Left", -HALF_WIDTH - 0.25), ("Right", HALF_WIDTH + 0.25)):
        objects.append({"name": f"Border{side}", "tag": "Border", "position": [x, 0.5, total / 2 - 20],
                        "scale": [0.5, 1, total], "mesh": {"shape": "cube", "color": c["border"]},
                        "body": {"kind": "static"}})
    checkpoints = [round(length * f / 4) for f in (1, 2, 3)]
    counts = {}
    coins = 0
    z = START_CLEAR
    while z < length - 25:
        if any(abs(z - cp) < CHECKPOINT_CLEAR for cp in checkpoints):
            z += CHECKPOINT_CLEAR
            continue
        # A row blocks the road but for one gap wide enough for the ball with room to spare.
        gap_width = rng.uniform(3.6, 5.0)
        gap_centre = rng.uniform(-HALF_WIDTH + gap_width / 2, HALF_WIDTH - gap_width / 2)
        x = -HALF_WIDTH
        while x < HALF_WIDTH:
            kind = rng.choice(c["kinds"])
            width = KINDS[kind][0][0]
            left, right = x, x + width
            if right > HALF_WIDTH:
                break
            if right <= gap_centre - gap_width / 2 or left >= gap_centre + gap_width / 2:
                counts[kind] = counts.get(kind, 0) + 1
                objects.append(obstacle(kind, counts[kind], round(x + width / 2, 2), round(z + rng.uniform(-1, 1), 2)))
                x = right + rng.uniform(0.1, 0.6)
            else:
                x = gap_centre + gap_width / 2 + 0.05
        # Coins lead the eye into the gap and sit in it.
        for k in range(4):
            coins += 1
            objects.append(coin(coins, round(gap_centre, 2), round(z - 9 + k * 3, 2)))
        z += rng.uniform(*c["rowGap"])
    for i, cz in enumerate(checkpoints, 1):
        objects.append(gate(f"CheckPoint{i}", cz, "#ffb703", {"CheckPoint": {}}))
    objects.append(gate("Finish", length, "#e63946",
                        {"EndTrigger": {"gameManager": "GameManager", "playerCollision": "Player"}}, banner=True))
    return {"environment": c["environment"], "objects": objects}


def main(names):
    for name in names or COUNTRIES:
        if name not in COUNTRIES:
            sys.exit(f"levelgen: no course description for \"{name}\"")
        out = ROOT / "assets" / "scenes" / f"{name}.json"
        out.write_text(json.dumps(course(name), indent=1) + "\n")
        print(f"wrote {out}")


if __name__ == "__main__":
    main(sys.argv[1:])
