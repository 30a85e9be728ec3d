#!/usr/bin/env python3
"""Writes a country's level scene from its course description: ground, borders, rows of obstacles
with a gap to steer through, coin lines, checkpoint gates and the finish banner. Deterministic: the
same description gives the same file, so levels can be regenerated and reviewed as diffs.

    python3 tools/levelgen/levelgen.py Romania      # writes assets/scenes/Romania.json
    python3 tools/levelgen/levelgen.py              # writes every level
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
    "Lion": ([1.0, 1.3, 2.0], [
        ("cube", [0, 0.05, 0.15], [0.85, 0.7, 1.6], "#d4a04c"),
        ("sphere", [0, 0.35, -0.75], [1.0, 1.0, 0.7], "#8a4b1f"),
        ("cube", [0, 0.3, -1.0], [0.45, 0.45, 0.35], "#d4a04c"),
        ("cube", [-0.28, -0.45, -0.5], [0.2, 0.4, 0.2], "#c08d3e"),
        ("cube", [0.28, -0.45, -0.5], [0.2, 0.4, 0.2], "#c08d3e"),
        ("cube", [-0.28, -0.45, 0.7], [0.2, 0.4, 0.2], "#c08d3e"),
        ("cube", [0.28, -0.45, 0.7], [0.2, 0.4, 0.2], "#c08d3e")]),
    "Bird": ([1.4, 1.0, 0.9], [
        ("sphere", [0, 0, 0], [0.7, 0.6, 0.9], "#48cae4"),
        ("sphere", [0, 0.3, -0.4], [0.4, 0.4, 0.4], "#48cae4"),
        ("cone", [0, 0.28, -0.68], [0.16, 0.25, 0.16], "#f8961e"),
        ("cube", [-0.5, 0.1, 0], [0.55, 0.06, 0.5], "#0096c7"),
        ("cube", [0.5, 0.1, 0], [0.55, 0.06, 0.5], "#0096c7"),
        ("cube", [0, -0.42, 0], [0.08, 0.2, 0.08], "#f8961e")]),
    "Elephant": ([2.0, 2.6, 3.0], [
        ("cube", [0, 0.3, 0.2], [1.9, 1.5, 2.4], "#8d99ae"),
        ("cube", [0, 0.6, -1.25], [1.2, 1.1, 0.9], "#8d99ae"),
        ("cube", [0, -0.1, -1.75], [0.3, 1.3, 0.3], "#7d8597"),
        ("cube", [-0.8, 0.7, -1.2], [0.5, 0.9, 0.1], "#adb5bd"),
        ("cube", [0.8, 0.7, -1.2], [0.5, 0.9, 0.1], "#adb5bd"),
        ("cube", [-0.6, -0.85, -0.6], [0.45, 0.9, 0.45], "#7d8597"),
        ("cube", [0.6, -0.85, -0.6], [0.45, 0.9, 0.45], "#7d8597"),
        ("cube", [-0.6, -0.85, 0.9], [0.45, 0.9, 0.45], "#7d8597"),
        ("cube", [0.6, -0.85, 0.9], [0.45, 0.9, 0.45], "#7d8597")]),
    "Penguin": ([0.7, 1.2, 0.6], [
        ("sphere", [0, -0.05, 0], [0.65, 1.05, 0.55], "#1b1b1b"),
        ("sphere", [0, -0.1, -0.12], [0.45, 0.8, 0.35], "#f8f9fa"),
        ("sphere", [0, 0.42, -0.02], [0.42, 0.4, 0.4], "#1b1b1b"),
        ("cone", [0, 0.4, -0.28], [0.12, 0.2, 0.12], "#f8961e"),
        ("cube", [0, -0.57, -0.1], [0.4, 0.06, 0.3], "#f8961e")]),
}
WHEEL = [0, 0, 90]  # wheels stand on their edge

# Each country in play order: what stands on its road, its colours and its scenery. Later
# countries run longer with rows closer together and narrower gaps.
THEMES = [
    ("Romania", ["Obstacle", "Horse", "Sheep", "Man", "Car"], "#7cc25b", "#3a7bd5", "#cfe8ff", "trees"),
    ("Russia", ["Obstacle", "Horse", "Man", "Car"], "#e9eff3", "#6c8ebf", "#e3ecf5", "firs"),
    ("Germany", ["Obstacle", "Car", "Man", "Sheep"], "#6dbb4f", "#4a7fd1", "#d5e6fa", "trees"),
    ("Colorado", ["Obstacle", "Horse", "Man", "Car"], "#8fb55a", "#2f6fd1", "#cde2ff", "firs"),
    ("Norway", ["Penguin", "Sheep", "Man", "Obstacle"], "#f1f5f8", "#5a84c7", "#e8f0f8", "firs"),
    ("Thailand", ["Elephant", "Man", "Car", "Bird"], "#5fbf6a", "#2a9df4", "#d2f0ff", "palms"),
    ("Utah", ["Horse", "Car", "Obstacle", "Bird"], "#d99a5b", "#3b7ddd", "#ffe2c4", "cacti"),
    ("Peru", ["Sheep", "Man", "Bird", "Obstacle"], "#9cbf63", "#3d7be0", "#dceaff", "rocks"),
    ("Morocco", ["Horse", "Man", "Car", "Obstacle"], "#e3c07e", "#3f8ee8", "#fff0cf", "palms"),
    ("Indonesia", ["Elephant", "Bird", "Man", "Obstacle"], "#4fae5a", "#2496e8", "#d0f4ff", "palms"),
    ("Canada", ["Horse", "Man", "Car", "Bird"], "#78b85a", "#4079cf", "#dbe9fb", "firs"),
    ("Madagascar", ["Lion", "Bird", "Elephant", "Man"], "#a9c45c", "#2f8be0", "#e3f3ff", "palms"),
    ("Hawaii", ["Bird", "Man", "Car", "Obstacle"], "#f0dca0", "#1f9bf0", "#c9f1ff", "palms"),
    ("Japan", ["Car", "Man", "Obstacle", "Bird"], "#86c26a", "#5a8fe0", "#ffe4ef", "blossoms"),
    ("Philippines", ["Bird", "Man", "Car", "Elephant"], "#5cb86a", "#1e90ff", "#d6f3ff", "palms"),
    ("NewYork", ["Car", "Man", "Obstacle"], "#9aa5ad", "#557fc0", "#dde6ef", "towers"),
    ("Florida", ["Bird", "Man", "Car", "Lion"], "#8fcf7a", "#1f94f0", "#d9f5ff", "palms"),
    ("California", ["Car", "Man", "Obstacle", "Lion"], "#c9b36b", "#2d86e8", "#ffe9c9", "palms"),
    ("Nevada", ["Car", "Obstacle", "Horse", "Bird"], "#d8a067", "#3a7ad6", "#ffdcb8", "cacti"),
]


def shade(colour, factor):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#" + "".join(f"{max(0, min(255, int(c * factor))):02x}" for c in (r, g, b))


COUNTRIES = {}
for order, (name, kinds, ground, sky_top, sky_horizon, scenery) in enumerate(THEMES):
    hard = order / (len(THEMES) - 1)  # 0 for the first country, 1 for the last
    COUNTRIES[name] = {
        "seed": 13 + order, "length": round(980 + 420 * hard), "rowGap": (22 - 6 * hard, 32 - 8 * hard),
        "gapWidth": (3.6 - 0.5 * hard, 5.0 - 0.8 * hard), "forwardForce": round(28 + 4 * hard, 1),
        "kinds": kinds, "ground": ground, "stripe": shade(ground, 0.93), "border": "#fafafa",
        "scenery": scenery, "terrain": shade(ground, 0.8),
        # The ball's shadow is a blob in the level rig: cheaper than shading the whole ground.
        "environment": {"skyTop": sky_top, "skyHorizon": sky_horizon, "fogStart": 90, "fogEnd": 320,
                        "sphereShadows": False},
    }

# Scenery beside the road: (shape, offset, size, colour) pieces of one prop, placed at random.
PROPS = {
    "trees": [("cylinder", [0, 1.0, 0], [0.4, 2.0, 0.4], "#6b4226"), ("sphere", [0, 2.8, 0], [2.2, 2.2, 2.2], "#3f8f3a")],
    "firs": [("cylinder", [0, 0.6, 0], [0.35, 1.2, 0.35], "#5b3a21"), ("cone", [0, 2.6, 0], [2.0, 3.4, 2.0], "#2d6a4f")],
    "palms": [("cylinder", [0, 2.0, 0], [0.3, 4.0, 0.3], "#8d6e4a"), ("sphere", [0, 4.2, 0], [2.6, 0.8, 2.6], "#40916c")],
    "cacti": [("cylinder", [0, 1.2, 0], [0.5, 2.4, 0.5], "#52a447"), ("cylinder", [0.45, 1.4, 0], [0.3, 1.0, 0.3], "#52a447")],
    "rocks": [("sphere", [0, 0.6, 0], [2.2, 1.4, 1.8], "#8d8d8d")],
    "blossoms": [("cylinder", [0, 1.0, 0], [0.35, 2.0, 0.35], "#5b3a21"), ("sphere", [0, 2.7, 0], [2.2, 1.8, 2.2], "#f7a1c4")],
    "towers": [("cube", [0, 6.0, 0], [5.0, 12.0, 5.0], "#7d8fa3"), ("cube", [0, 12.2, 0], [5.2, 0.4, 5.2], "#5c6b7a")],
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
    if c["forwardForce"] != 28:
        objects[0]["overrides"] = {"Player": {"behaviours": {"PlayerMovement": {"forwardForce": c["forwardForce"]}}}}
    # Land around the raised road, low enough that a ball that falls off drops below the course.
    objects.append({"name": "Terrain", "position": [0, -3, total / 2 - 20],
                    "mesh": {"visible": False, "pieces": [piece("plane", [0, 0, 0], [400, 1, total + 400], c["terrain"])]}})
    props = []
    for z in range(-10, int(total) + 60, 9):
        for side in (-1, 1):
            if rng.random() < 0.7:
                x = side * rng.uniform(HALF_WIDTH + 3, HALF_WIDTH + 30)
                for shape, offset, size, colour in PROPS[c["scenery"]]:
                    props.append(piece(shape, [round(x + offset[0], 2), offset[1] - 3, z - total / 2 + 20 + offset[2]], size, colour))
    objects.append({"name": "Scenery", "position": [0, 0, total / 2 - 20], "mesh": {"visible": False, "pieces": props}})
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
    previous_centre, previous_z = 0.0, 0.0
    while z < length - 25:
        if any(abs(z - cp) < CHECKPOINT_CLEAR for cp in checkpoints):
            z += CHECKPOINT_CLEAR
            continue
        # A row blocks the road but for one gap wide enough for the ball with room to spare.
        gap_width = rng.uniform(*c["gapWidth"])
        # The next gap must be reachable: sideways speed is 15 a second at full stick, with room to spare.
        reach = 15.0 * (z - previous_z) / c["forwardForce"] * 0.55
        low = max(-HALF_WIDTH + gap_width / 2, previous_centre - reach)
        high = min(HALF_WIDTH - gap_width / 2, previous_centre + reach)
        gap_centre = rng.uniform(low, high)
        previous_centre, previous_z = gap_centre, z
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
        scene = course(name)
        # One object a line: small files that still read and diff well.
        lines = ",\n  ".join(json.dumps(o, separators=(",", ":")) for o in scene["objects"])
        out.write_text('{"environment": ' + json.dumps(scene["environment"]) + ',\n "objects": [\n  ' + lines + "\n]}\n")
        print(f"wrote {out}")


if __name__ == "__main__":
    main(sys.argv[1:])
