#!/usr/bin/env python3
"""Writes each country's level scene from its course description: a sequence of sections (rows with
a gap, a slalom, lanes split by walls, narrowing walls, a herd crossing, traffic, birds swooping
low, timed gaps, an open edge), the country's cast, ground, sky, walls and scenery, checkpoint
posts between sections and a finish line with a long run-out. Deterministic: the same description
gives the same file, so levels can be regenerated and reviewed as diffs.

    python3 tools/levelgen/levelgen.py Romania      # writes assets/scenes/Romania.json
    python3 tools/levelgen/levelgen.py              # writes every level
    python3 tools/levelgen/levelgen.py --check      # fails if a committed level differs
    python3 tools/levelgen/levelgen.py --sections   # prints where each level's sections lie
"""
import json
import math
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
HALF_WIDTH = 6.0        # the road runs along +z between x = -6 and +6
WALL_GAP = 0.15         # how far short of a wall the crossing cast turns back
BALL = 0.5              # the ball's radius
BANNER_BOTTOM = 7.2     # the centre of the finish banner's lowest row, above the ball's centre
SIDE_SPEED = 15.0       # the ball's sideways speed at full stick
START_CLEAR = 60.0      # nothing stands this close to the start
REST = 30.0             # clear road between sections; checkpoints stand in the middle of one
SLIDER = 2.4           # the width of the block sliding to and fro in a timed gap
BRIDGE_LANE = 2.2       # the room a walker on a bridge always leaves the ball on the far side
GRADE = 0.04           # the steepest rise or fall: at 36 u/s the ball sinks 1.6 u/s, enough for 4.4%
LAND = -3.0             # the land's level beside the raised road
GORGE_HALF = 30.0       # half the width of the gorge a bridge spans
GORGE_DEPTH = 16.0      # how far below the land its water lies
RUN_OUT = 150.0         # road and walls past the finish: the ball rolls on until the level-end screen
# Enough grip for the ball to spin up and roll, little enough that under the strong pull below it
# cannot turn its spin into sideways speed once the stick is let go.
FRICTION = 0.15
# Strong pull: the ball's velocity is replaced every step, so only gravity within one step moves
# it down; at 80 a ball over an open edge is below y = -1 in under a second.
GRAVITY = [0, -80, 0]

# What each kind of obstacle is: its collider, the height of its centre, and the pieces it is drawn
# with, (shape, offset from the centre, size, colour). Round animals have round colliders so that a
# ball passing the corner of their bounding box does not crash where no contact shows.
KINDS = {
    "Obstacle": {"size": [3.0, 1.4, 0.9], "y": 0.7, "body": {"shape": "box"}},
    "Horse": {"size": [0.9, 2.0, 2.3], "y": 0.95,
              "body": {"shape": "capsule", "radius": 0.45, "height": 2.3, "axis": "z"}, "pieces": [
                  ("cube", [0, 0.3, 0], [0.8, 0.8, 1.9], "coat"),
                  ("cube", [0, 0.95, -1.05], [0.45, 0.9, 0.45], "coat"),
                  ("cube", [0, 1.3, -1.35], [0.4, 0.35, 0.7], "coat"),
                  ("cube", [0, 1.0, -0.85], [0.12, 0.6, 0.5], "#2b1a0c"),
                  ("cube", [-0.28, -0.55, -0.7], [0.18, 0.8, 0.18], "#3d2812"),
                  ("cube", [0.28, -0.55, -0.7], [0.18, 0.8, 0.18], "#3d2812"),
                  ("cube", [-0.28, -0.55, 0.7], [0.18, 0.8, 0.18], "#3d2812"),
                  ("cube", [0.28, -0.55, 0.7], [0.18, 0.8, 0.18], "#3d2812")]},
    "Sheep": {"size": [1.1, 1.1, 1.5], "y": 0.6,
              "body": {"shape": "capsule", "radius": 0.5, "height": 1.5, "axis": "z"}, "pieces": [
                  ("sphere", [0, 0.05, 0.1], [1.1, 0.85, 1.4], "coat"),
                  ("cube", [0, 0.2, -0.75], [0.4, 0.45, 0.45], "#2b2b2b"),
                  ("cube", [-0.3, -0.45, -0.35], [0.14, 0.35, 0.14], "#2b2b2b"),
                  ("cube", [0.3, -0.45, -0.35], [0.14, 0.35, 0.14], "#2b2b2b"),
                  ("cube", [-0.3, -0.45, 0.45], [0.14, 0.35, 0.14], "#2b2b2b"),
                  ("cube", [0.3, -0.45, 0.45], [0.14, 0.35, 0.14], "#2b2b2b")]},
    "Man": {"size": [0.8, 1.9, 0.6], "y": 0.95,
            "body": {"shape": "capsule", "radius": 0.36, "height": 1.9, "axis": "y"}, "pieces": [
                ("cube", [-0.13, -0.5, 0], [0.22, 0.9, 0.28], "trousers"),
                ("cube", [0.13, -0.5, 0], [0.22, 0.9, 0.28], "trousers"),
                ("cube", [0, 0.3, 0], [0.52, 0.75, 0.35], "shirt"),
                ("cube", [-0.34, 0.28, 0], [0.15, 0.7, 0.2], "shirt"),
                ("cube", [0.34, 0.28, 0], [0.15, 0.7, 0.2], "shirt"),
                ("sphere", [0, 0.85, 0], [0.42, 0.45, 0.42], "skin"),
                ("cube", [0, 1.05, 0], [0.44, 0.12, 0.44], "hair")]},
    "Car": {"size": [2.0, 1.4, 3.8], "y": 0.7, "body": {"shape": "box"}, "pieces": [
        ("cube", [0, -0.15, 0], [2.0, 0.7, 3.8], "paint"),
        ("cube", [0, 0.45, 0.2], [1.7, 0.55, 2.0], "roof"),
        ("cube", [0, 0.45, -0.82], [1.6, 0.45, 0.04], "#a8dadc"),
        ("cube", [-0.6, -0.05, -1.91], [0.4, 0.18, 0.02], "#fff3b0"),
        ("cube", [0.6, -0.05, -1.91], [0.4, 0.18, 0.02], "#fff3b0"),
        ("cylinder", [-1.0, -0.45, -1.2], [0.6, 0.25, 0.6], "#1b1b1b"),
        ("cylinder", [1.0, -0.45, -1.2], [0.6, 0.25, 0.6], "#1b1b1b"),
        ("cylinder", [-1.0, -0.45, 1.2], [0.6, 0.25, 0.6], "#1b1b1b"),
        ("cylinder", [1.0, -0.45, 1.2], [0.6, 0.25, 0.6], "#1b1b1b")]},
    "Lion": {"size": [1.0, 1.3, 2.0], "y": 0.65,
             "body": {"shape": "capsule", "radius": 0.5, "height": 2.0, "axis": "z"}, "pieces": [
                 ("cube", [0, 0.05, 0.15], [0.85, 0.7, 1.6], "#d4a04c"),
                 ("sphere", [0, 0.35, -0.75], [1.0, 1.0, 0.7], "#8a4b1f"),
                 ("cube", [0, 0.3, -1.0], [0.45, 0.45, 0.35], "#d4a04c"),
                 ("cube", [-0.28, -0.45, -0.5], [0.2, 0.4, 0.2], "#c08d3e"),
                 ("cube", [0.28, -0.45, -0.5], [0.2, 0.4, 0.2], "#c08d3e"),
                 ("cube", [-0.28, -0.45, 0.7], [0.2, 0.4, 0.2], "#c08d3e"),
                 ("cube", [0.28, -0.45, 0.7], [0.2, 0.4, 0.2], "#c08d3e")]},
    "Bird": {"size": [1.1, 1.1, 1.1], "y": 0.75, "body": {"shape": "sphere", "radius": 0.55}, "pieces": [
        ("sphere", [0, 0, 0], [0.7, 0.6, 0.9], "feather"),
        ("sphere", [0, 0.3, -0.4], [0.4, 0.4, 0.4], "feather"),
        ("cone", [0, 0.28, -0.68], [0.16, 0.25, 0.16], "#f8961e"),
        ("cube", [-0.6, 0.1, 0], [0.75, 0.06, 0.5], "wing"),
        ("cube", [0.6, 0.1, 0], [0.75, 0.06, 0.5], "wing")]},
    "Elephant": {"size": [2.0, 2.6, 3.2], "y": 1.2,
                 "body": {"shape": "capsule", "radius": 1.0, "height": 3.2, "axis": "z"}, "pieces": [
                     ("cube", [0, 0.4, 0.2], [1.9, 1.5, 2.4], "#8d99ae"),
                     ("cube", [0, 0.7, -1.25], [1.2, 1.1, 0.9], "#8d99ae"),
                     ("cube", [0, 0.0, -1.75], [0.3, 1.3, 0.3], "#7d8597"),
                     ("cube", [-0.8, 0.8, -1.2], [0.5, 0.9, 0.1], "#adb5bd"),
                     ("cube", [0.8, 0.8, -1.2], [0.5, 0.9, 0.1], "#adb5bd"),
                     ("cube", [-0.6, -0.75, -0.6], [0.45, 0.9, 0.45], "#7d8597"),
                     ("cube", [0.6, -0.75, -0.6], [0.45, 0.9, 0.45], "#7d8597"),
                     ("cube", [-0.6, -0.75, 0.9], [0.45, 0.9, 0.45], "#7d8597"),
                     ("cube", [0.6, -0.75, 0.9], [0.45, 0.9, 0.45], "#7d8597")]},
    "Penguin": {"size": [0.7, 1.2, 0.6], "y": 0.6,
                "body": {"shape": "capsule", "radius": 0.33, "height": 1.2, "axis": "y"}, "pieces": [
                    ("sphere", [0, -0.05, 0], [0.65, 1.05, 0.55], "#1b1b1b"),
                    ("sphere", [0, -0.1, -0.12], [0.45, 0.8, 0.35], "#f8f9fa"),
                    ("sphere", [0, 0.42, -0.02], [0.42, 0.4, 0.4], "#1b1b1b"),
                    ("cone", [0, 0.4, -0.28], [0.12, 0.2, 0.12], "#f8961e"),
                    ("cube", [0, -0.57, -0.1], [0.4, 0.06, 0.3], "#f8961e")]},
}
WHEEL = [0, 0, 90]  # wheels stand on their edge

# The pieces that move as the cast walks, drives or flies, by their place in KINDS' piece lists:
# each is written with its part name into the model, so an animation finds it by name. Front is -z
# (where heads and headlights are), left is -x.
LEGS4 = ["legFrontLeft", "legFrontRight", "legBackLeft", "legBackRight"]
PARTS = {
    "Horse": [None, "neck", "head", "neck"] + LEGS4,
    "Sheep": [None, "head"] + LEGS4,
    "Man": ["legLeft", "legRight", None, "armLeft", "armRight", "head", "head"],
    "Car": [None, None, None, None, None, "wheelFrontLeft", "wheelFrontRight", "wheelBackLeft", "wheelBackRight"],
    "Lion": [None, "head", "head"] + LEGS4,
    "Bird": [None, "head", "head", "wingLeft", "wingRight"],
    "Elephant": [None, "head", "trunk", "earLeft", "earRight"] + LEGS4,
    "Penguin": [None, None, "head", "head", "feet"],
}
# The colours that differ from one member of the cast to the next: a model's piece coloured by one
# of these words takes the colour its object gives for it (the first of each list when none).
SLOTS = ("shirt", "trousers", "skin", "hair", "paint", "roof", "coat", "feather", "wing")
# The plain obstacle's model in each manner.
OBSTACLE_MODELS = {"barrier": "Barrier", "hay": "HayBales", "crates": "Crates", "snow": "SnowBank",
                   "rocks": "Boulders", "cones": "Cones", "lanterns": "Lanterns"}

# The plain obstacle of each country: a 3-wide, 1.4-high, 0.9-deep box drawn in the local manner.
OBSTACLE_LOOKS = {
    "barrier": [("cube", [0, 0, 0], [3.0, 1.4, 0.9], "#f4a261"),
                ("cube", [-1.0, 0, -0.46], [0.5, 1.42, 0.02], "#ffffff"),
                ("cube", [0, 0, -0.46], [0.5, 1.42, 0.02], "#ffffff"),
                ("cube", [1.0, 0, -0.46], [0.5, 1.42, 0.02], "#ffffff")],
    "hay": [("cylinder", [-0.75, 0, 0], [1.4, 1.5, 0.9], "#e9c46a", [0, 0, 90]),
            ("cylinder", [0.75, 0, 0], [1.4, 1.5, 0.9], "#dab25a", [0, 0, 90])],
    "crates": [("cube", [-0.76, 0, 0], [1.48, 1.4, 0.9], "#a47148"),
               ("cube", [0.76, 0, 0], [1.48, 1.4, 0.9], "#8b5e3c"),
               ("cube", [0, 0, -0.46], [3.0, 0.16, 0.02], "#5c3d24")],
    "snow": [("cube", [0, 0, 0], [3.0, 1.4, 0.9], "#dbe7f0"),
             ("cube", [0, 0.62, 0], [3.05, 0.16, 0.95], "#b7c9d6"),
             ("cube", [0, -0.3, -0.46], [3.0, 0.12, 0.02], "#c0392b")],
    "rocks": [("sphere", [-0.8, -0.05, 0], [1.5, 1.3, 0.9], "#8d8579"),
              ("sphere", [0.7, 0.0, 0], [1.7, 1.4, 0.9], "#7a7267")],
    "cones": [("cube", [0, -0.62, 0], [3.0, 0.16, 0.9], "#333333"),
              ("cone", [-1.0, 0.05, 0], [0.8, 1.3, 0.8], "#ff6d00"),
              ("cone", [0, 0.05, 0], [0.8, 1.3, 0.8], "#ff6d00"),
              ("cone", [1.0, 0.05, 0], [0.8, 1.3, 0.8], "#ff6d00"),
              ("cube", [0, 0.1, 0], [3.0, 0.18, 0.2], "#ffffff")],
    "lanterns": [("cube", [0, -0.1, 0], [3.0, 1.2, 0.9], "#b23a48"),
                 ("sphere", [-1.0, 0.55, 0], [0.7, 0.7, 0.7], "#ffd166"),
                 ("sphere", [1.0, 0.55, 0], [0.7, 0.7, 0.7], "#ffd166")],
}

# Scenery beside the road: (shape, offset, size, colour) pieces of one prop, placed at random.
PROPS = {
    "trees": [("cylinder", [0, 1.0, 0], [0.4, 2.0, 0.4], "#6b4226"), ("sphere", [0, 2.8, 0], [2.2, 2.2, 2.2], "#3f8f3a")],
    "birches": [("cylinder", [0, 1.6, 0], [0.3, 3.2, 0.3], "#f1f1ee"), ("sphere", [0, 3.6, 0], [1.6, 2.2, 1.6], "#d9c24a")],
    "firs": [("cylinder", [0, 0.6, 0], [0.35, 1.2, 0.35], "#5b3a21"), ("cone", [0, 2.6, 0], [2.0, 3.4, 2.0], "#2d6a4f")],
    "snowfirs": [("cylinder", [0, 0.6, 0], [0.35, 1.2, 0.35], "#5b3a21"), ("cone", [0, 2.4, 0], [2.2, 3.0, 2.2], "#2d6a4f"),
                 ("cone", [0, 3.5, 0], [1.3, 1.6, 1.3], "#f4f8fb")],
    "palms": [("cylinder", [0, 2.0, 0], [0.3, 4.0, 0.3], "#8d6e4a"), ("sphere", [0, 4.2, 0], [2.6, 0.8, 2.6], "#40916c")],
    "cacti": [("cylinder", [0, 1.2, 0], [0.5, 2.4, 0.5], "#52a447"), ("cylinder", [0.45, 1.4, 0], [0.3, 1.0, 0.3], "#52a447")],
    "mesas": [("cube", [0, 2.5, 0], [6.0, 5.0, 4.0], "#a0452a"), ("cube", [0, 5.2, 0], [6.4, 0.5, 4.4], "#c25a34")],
    "rocks": [("sphere", [0, 0.6, 0], [2.2, 1.4, 1.8], "#8d8d8d")],
    "blossoms": [("cylinder", [0, 1.0, 0], [0.35, 2.0, 0.35], "#5b3a21"), ("sphere", [0, 2.7, 0], [2.2, 1.8, 2.2], "#f7a1c4")],
    "maples": [("cylinder", [0, 1.0, 0], [0.4, 2.0, 0.4], "#5b3a21"), ("sphere", [0, 2.8, 0], [2.4, 2.0, 2.4], "#d1495b")],
    "baobabs": [("cylinder", [0, 2.0, 0], [1.2, 4.0, 1.2], "#8c6a4f"), ("sphere", [0, 4.3, 0], [3.2, 0.9, 3.2], "#5a8f3c")],
    "jungle": [("cylinder", [0, 2.5, 0], [0.5, 5.0, 0.5], "#4b3621"), ("sphere", [0, 5.0, 0], [3.4, 2.4, 3.4], "#1e6b35"),
               ("sphere", [1.2, 0.8, 0.6], [1.8, 1.6, 1.8], "#2e8b45")],
    "towers": [("cube", [0, 6.0, 0], [5.0, 12.0, 5.0], "#7d8fa3"), ("cube", [0, 12.2, 0], [5.2, 0.4, 5.2], "#5c6b7a"),
               ("cube", [0, 6.0, -2.52], [4.0, 10.0, 0.05], "#b9d6f2")],
    "reeds": [("cylinder", [0, 0.8, 0], [0.25, 1.6, 0.25], "#8aa05a"), ("cylinder", [0.5, 0.6, 0.3], [0.2, 1.2, 0.2], "#9bb36a"),
              ("sphere", [0, 0.05, 0], [2.4, 0.1, 2.0], "#3f6b5a")],
    "lavas": [("cone", [0, 1.5, 0], [3.4, 3.0, 3.4], "#2b2b2e"), ("sphere", [0, 3.1, 0], [0.8, 0.3, 0.8], "#ff5a1f")],
}

# Each country in play order. `sections` is the course, in order; `cast` stands on the road;
# `coins` is where coin lines lie: "gap" leads into the safe gap, "risk" hugs obstacles and edges;
# `depths` is what lies at the bottom of a bridge's gorge (water unless said); `hard` is how tight its
# hazards are (0 to about 1.5; the play order's share when not given), set so that a person's attempts
# at the level (tools/difficulty.sh) rise along the play order: a country's mix of sections matters
# as much as their tightness, so it does not rise with the order itself.
COUNTRIES = [
    {"name": "Romania", "speed": 28, "cast": ["Sheep", "Horse", "Man", "Car", "Obstacle"], "obstacle": "barrier",
     "ground": "#7cc25b", "wall": "#fafafa", "sky": ("#3a7bd5", "#cfe8ff"), "terrain": "#5f9c45", "scenery": "trees",
     "coins": "gap", "sections": ["rows", "hill", "slalom", "herd", "rows", "bend", "lanes", "rows"]},
    {"name": "Russia", "speed": 28.2, "cast": ["Horse", "Man", "Car", "Obstacle"], "obstacle": "snow",
     "ground": "#e4ebf0", "wall": "#c0392b", "sky": ("#4d6fa8", "#e3ecf5"), "terrain": "#cfd9e2", "scenery": "birches",
     "coins": "gap", "sections": ["rows", "bend", "herd", "slalom", "narrows", "bend", "rows", "traffic"]},
    {"name": "Germany", "speed": 28.4, "hard": 0.6, "cast": ["Car", "Man", "Sheep", "Obstacle"], "obstacle": "crates",
     "ground": "#8a9a5b", "wall": "#2b2d42", "sky": ("#5b7db8", "#dfe7f2"), "terrain": "#6f7d48", "scenery": "trees",
     "coins": "gap", "sections": ["slalom", "chicane", "traffic", "rows", "lanes", "chicane", "herd", "rows"]},
    {"name": "Colorado", "speed": 28.6, "hard": 0.6, "cast": ["Horse", "Man", "Car", "Bird", "Obstacle"], "obstacle": "rocks",
     "ground": "#b5a88a", "wall": "#6d4c41", "sky": ("#1f5fbf", "#cde2ff"), "terrain": "#8f8468", "scenery": "firs",
     "coins": "gap", "sections": ["rows", "hill", "narrows", "herd", "bend", "birds", "slalom", "rows", "lanes"]},
    {"name": "Norway", "speed": 28.8, "hard": 0.8, "cast": ["Penguin", "Sheep", "Man", "Obstacle"], "obstacle": "snow",
     "ground": "#dfe9f2", "wall": "#1d3557", "sky": ("#23395d", "#b8cde0"), "terrain": "#c5d4e0", "scenery": "snowfirs",
     "coins": "risk", "sections": ["herd", "rows", "bridge", "edge", "slalom", "herd", "gaps", "rows"]},
    {"name": "Thailand", "speed": 28.5, "hard": 1.0, "cast": ["Elephant", "Man", "Car", "Bird"], "obstacle": "lanterns",
     "ground": "#4fbf5a", "wall": "#ffd166", "sky": ("#2a9df4", "#d2f0ff"), "terrain": "#3f9a4a", "scenery": "palms",
     "coins": "gap", "sections": ["herd", "fork", "traffic", "lanes", "birds", "rows", "herd", "slalom"]},
    {"name": "Utah", "speed": 29, "hard": 1.0, "cast": ["Horse", "Car", "Bird", "Obstacle"], "obstacle": "rocks",
     "ground": "#c8643c", "wall": "#f2cc8f", "sky": ("#3b7ddd", "#ffe2c4"), "terrain": "#a24f2d", "scenery": "mesas",
     "coins": "risk", "sections": ["edge", "rows", "bridge", "birds", "narrows", "bend", "traffic", "rows", "gaps", "lanes"]},
    {"name": "Peru", "speed": 29.5, "hard": 1.4, "cast": ["Sheep", "Man", "Bird", "Obstacle"], "obstacle": "rocks",
     "ground": "#b9a36b", "wall": "#7b2cbf", "sky": ("#3d7be0", "#e9eefc"), "terrain": "#95834f", "scenery": "rocks",
     "coins": "risk", "sections": ["slalom", "hill", "herd", "birds", "edge", "bridge", "lanes", "herd", "rows"]},
    {"name": "Morocco", "speed": 30, "hard": 0.7, "cast": ["Horse", "Man", "Car", "Obstacle"], "obstacle": "crates",
     "ground": "#e3c07e", "wall": "#c1440e", "sky": ("#3f8ee8", "#fff0cf"), "terrain": "#caa564", "scenery": "palms",
     "coins": "risk", "sections": ["rows", "traffic", "hill", "narrows", "herd", "bend", "gaps", "slalom", "traffic", "lanes"]},
    {"name": "Indonesia", "speed": 30.5, "hard": 1.2, "cast": ["Elephant", "Bird", "Man", "Obstacle"], "obstacle": "lanterns",
     "ground": "#2f7d3a", "wall": "#e76f51", "sky": ("#1f86d4", "#c9f0e8"), "terrain": "#245f2d", "scenery": "jungle",
     "coins": "risk", "sections": ["birds", "herd", "fork", "lanes", "rows", "bridge", "birds", "gaps", "herd", "slalom"]},
    {"name": "Canada", "speed": 31, "hard": 0.9, "cast": ["Horse", "Man", "Car", "Bird"], "obstacle": "hay",
     "ground": "#a8743a", "wall": "#d62828", "sky": ("#4079cf", "#f2e3c9"), "terrain": "#8a5d2c", "scenery": "maples",
     "coins": "risk", "sections": ["traffic", "bend", "slalom", "herd", "edge", "birds", "bend", "lanes", "rows", "gaps", "lanes"]},
    {"name": "Madagascar", "speed": 31.5, "hard": 1.4, "cast": ["Lion", "Bird", "Elephant", "Man"], "obstacle": "rocks",
     "ground": "#b5542d", "wall": "#f4e285", "sky": ("#2f8be0", "#ffe8c2"), "terrain": "#8f4224", "scenery": "baobabs",
     "coins": "risk", "sections": ["herd", "birds", "fork", "rows", "narrows", "hill", "herd", "gaps", "slalom", "herd"]},
    {"name": "Hawaii", "speed": 32, "hard": 0.7, "cast": ["Bird", "Man", "Car", "Obstacle"], "obstacle": "lanterns",
     "ground": "#4a4a4f", "wall": "#06d6a0", "sky": ("#1f9bf0", "#c9f1ff"), "terrain": "#333336", "scenery": "lavas", "depths": "#d9480f",
     "coins": "risk", "sections": ["birds", "edge", "bridge", "traffic", "slalom", "birds", "bridge", "gaps", "lanes", "rows"]},
    {"name": "Japan", "speed": 32.5, "hard": 0.8, "cast": ["Car", "Man", "Bird", "Obstacle"], "obstacle": "lanterns",
     "ground": "#cfc6b8", "wall": "#bc002d", "sky": ("#5a8fe0", "#ffe4ef"), "terrain": "#a9a091", "scenery": "blossoms",
     "coins": "risk", "sections": ["lanes", "chicane", "traffic", "gaps", "bend", "herd", "narrows", "birds", "traffic", "slalom"]},
    {"name": "Philippines", "speed": 33, "hard": 1.1, "cast": ["Bird", "Man", "Car", "Elephant"], "obstacle": "crates",
     "ground": "#7ecf9a", "wall": "#0038a8", "sky": ("#1e90ff", "#d6f3ff"), "terrain": "#5eae7a", "scenery": "jungle",
     "coins": "risk", "sections": ["birds", "traffic", "bridge", "herd", "edge", "fork", "gaps", "birds", "lanes", "traffic", "rows", "lanes"]},
    {"name": "NewYork", "speed": 34, "hard": 1.2, "cast": ["Car", "Man", "Obstacle"], "obstacle": "cones",
     "ground": "#55595e", "wall": "#ffbe0b", "sky": ("#557fc0", "#dde6ef"), "terrain": "#3b3f44", "scenery": "towers",
     "coins": "risk", "sections": ["traffic", "chicane", "lanes", "traffic", "gaps", "bend", "narrows", "traffic", "slalom", "gaps", "rows", "lanes"]},
    {"name": "Florida", "speed": 34.5, "hard": 1.2, "cast": ["Bird", "Man", "Car", "Lion"], "obstacle": "hay",
     "ground": "#6a8f4e", "wall": "#ff8fab", "sky": ("#1f94f0", "#fff1d6"), "terrain": "#4f6e3a", "scenery": "reeds",
     "coins": "risk", "sections": ["birds", "herd", "bridge", "edge", "traffic", "fork", "birds", "gaps", "slalom", "herd", "lanes"]},
    {"name": "California", "speed": 35, "hard": 1.4, "cast": ["Car", "Man", "Lion", "Obstacle"], "obstacle": "cones",
     "ground": "#d8b45a", "wall": "#3a86ff", "sky": ("#2d86e8", "#ffe9c9"), "terrain": "#b8953f", "scenery": "palms",
     "coins": "risk", "sections": ["traffic", "bend", "gaps", "herd", "hill", "lanes", "traffic", "edge", "bend", "gaps", "slalom", "traffic"]},
    {"name": "Nevada", "speed": 36, "hard": 1.55, "cast": ["Car", "Obstacle", "Horse", "Man", "Bird"], "obstacle": "barrier",
     "ground": "#b07a4f", "wall": "#ff006e", "sky": ("#2b2d6e", "#ff9e6d"), "terrain": "#8a5d3a", "scenery": "cacti",
     "coins": "risk", "sections": ["gaps", "traffic", "bridge", "birds", "narrows", "bend", "gaps", "traffic", "fork", "edge", "lanes", "chicane", "gaps", "rows"]},
]
BY_NAME = {c["name"]: c for c in COUNTRIES}

SHIRTS = ["#3a86ff", "#e63946", "#2a9d8f", "#f4a261", "#8338ec", "#ffbe0b", "#06d6a0", "#ef476f", "#118ab2"]
TROUSERS = ["#264653", "#1d3557", "#3d405b", "#5a4634", "#2b2d42", "#6c757d"]
SKINS = ["#e0ac69", "#f1c27d", "#c68642", "#8d5524", "#ffdbac"]
HAIR = ["#3d2b1f", "#1b1b1b", "#b5651d", "#e6cc80", "#6b4226"]
PAINTS = ["#e63946", "#457b9d", "#f1faee", "#ffb703", "#2a9d8f", "#8338ec", "#1b1b1b", "#fb8500"]
COATS = {"Horse": ["#8b5a2b", "#3b2416", "#c9a37a", "#f0e6d8"], "Sheep": ["#f5f5f0", "#e8e1d4", "#3a3a3a"]}
FEATHERS = [("#48cae4", "#0096c7"), ("#ef476f", "#b5179e"), ("#ffd166", "#f77f00"), ("#1b1b1b", "#444444")]


def shade(colour, factor):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#" + "".join(f"{max(0, min(255, int(c * factor))):02x}" for c in (r, g, b))


def r2(v):
    return round(v, 2)


def piece(shape, offset, size, colour, rotation=None):
    p = {"shape": shape, "offset": [r2(o) for o in offset], "size": size, "color": colour}
    if rotation:
        p["rotation"] = rotation
    return p


SLOT_DEFAULTS = {"shirt": SHIRTS[0], "trousers": TROUSERS[0], "skin": SKINS[0], "hair": HAIR[0],
                 "paint": PAINTS[0], "roof": shade(PAINTS[0], 0.85), "feather": FEATHERS[0][0],
                 "wing": FEATHERS[0][1]}


def model_pieces(kind, parts, names=None):
    """A model's pieces as its file holds them: a part name on each piece that moves, and a slot on
    each piece whose colour its object chooses."""
    out = []
    for i, p in enumerate(parts):
        shape, offset, size, colour = p[:4]
        rotation = p[4] if len(p) > 4 else (WHEEL if shape == "cylinder" and kind == "Car" else None)
        m = {}
        if names and names[i]:
            m["part"] = names[i]
        if colour in SLOTS:
            m["slot"] = colour
            colour = COATS[kind][0] if colour == "coat" else SLOT_DEFAULTS[colour]
        m.update(piece(shape, offset, size, colour, rotation))
        out.append(m)
    return out


def models():
    """Every model the levels name, by name: each distinct mesh is written once, in assets/models/."""
    out = {kind: model_pieces(kind, k["pieces"], PARTS.get(kind)) for kind, k in KINDS.items() if "pieces" in k}
    for look, name in OBSTACLE_MODELS.items():
        out[name] = model_pieces("Obstacle", OBSTACLE_LOOKS[look])
    out["Coin"] = [piece("cylinder", [0, 0, 0], [0.8, 0.14, 0.8], "#ffd23f", [90, 0, 0]),
                   piece("cylinder", [0, 0, 0], [0.5, 0.16, 0.5], "#f4b400", [90, 0, 0])]
    out["Bollard"] = [piece("cylinder", [0, 0, 0], [0.6, 1.4, 0.6], "#ff6d00"),
                      piece("cylinder", [0, 0.3, 0], [0.64, 0.2, 0.64], "#ffffff")]
    out["SlidingBlock"] = [piece("cube", [0, 0, 0], [SLIDER, 1.4, 0.9], "#e63946"),
                           piece("cube", [0, 0.3, -0.46], [SLIDER, 0.25, 0.02], "#ffffff")]
    out["CheckPoint"] = marker_pieces("#ffb703")
    out["Finish"] = marker_pieces("#e63946", banner=True)
    return out


def marker_pieces(colour, banner=False):
    """Posts and flags at the sides of a trigger across the road; only the finish has a banner
    overhead."""
    pieces = []
    # The finish's banner hangs above the camera's path (the camera rides about 5.2 m over the ball):
    # it leaves the top of the view as the ball reaches the line instead of sweeping down through
    # the picture. Its posts reach up to it.
    top = BANNER_BOTTOM + 0.9 + 0.25 if banner else 3.1
    for side in (-1, 1):
        x = side * (HALF_WIDTH + 0.6)
        pieces.append(piece("cylinder", [x, (top - 0.5) / 2, 0], [0.3, top + 0.5, 0.3], "#f8f9fa"))
        pieces.append(piece("cube", [x - side * 0.55, 2.7, 0], [0.9, 0.6, 0.06], colour))
        pieces.append(piece("sphere", [x, top + 0.05, 0], [0.4, 0.4, 0.4], colour))
        pieces.append(piece("cube", [side * (HALF_WIDTH - 0.4), -0.49, 0], [0.8, 0.02, 0.5], colour))
    if banner:
        pieces.append(piece("cube", [0, BANNER_BOTTOM + 0.9, 0], [2 * HALF_WIDTH + 1.5, 0.5, 0.3], colour))
        for i in range(12):
            for row in range(2):
                c = "#111111" if (i + row) % 2 else "#ffffff"
                pieces.append(piece("cube", [-HALF_WIDTH + 0.5 + i, BANNER_BOTTOM + 0.45 - row * 0.45, 0.0],
                                    [1.0, 0.45, 0.2], c))
    return pieces


def render_model(pieces):
    # One piece a line, as the levels are written.
    lines = ",\n  ".join(json.dumps(p, separators=(",", ":")) for p in pieces)
    return '{"pieces": [\n  ' + lines + "\n]}\n"


class Course:
    """One level being laid out: the objects, counters for names, and what each z holds."""

    def __init__(self, country, order):
        self.c = country
        self.order = order
        # How hard its hazards are, 0 for the first country and about 1 for the last: tighter gaps,
        # more and quicker movers, narrower bridges, closed lanes nearer.
        self.hard = country.get("hard", order / (len(COUNTRIES) - 1))
        self.rng = random.Random(1009 + order * 31)
        self.speed = country["speed"]
        self.objects = []
        self.counts = {}
        self.coins = 0
        self.walls = []  # (side, z0, z1): stretches where a side has no wall
        # The road's shape: (z, centre x, height, half width) at each knot, straight between knots.
        self.knots = [(-20.0, 0.0, 0.0, HALF_WIDTH)]
        self.dividers = []
        self.gorges = []  # (centre x, z0, z1) of each bridge's gorge: no land or scenery there

    # -- pieces of the road ------------------------------------------------------------------------
    def name(self, kind):
        self.counts[kind] = self.counts.get(kind, 0) + 1
        return f"{kind}{self.counts[kind]}"

    def look(self, kind):
        """The mesh of one member of the cast: its model, with its own colours."""
        rng = self.rng
        if kind == "Obstacle":
            model = OBSTACLE_MODELS[self.c["obstacle"]]
        else:
            model = kind
        colours = {"shirt": rng.choice(SHIRTS), "trousers": rng.choice(TROUSERS), "skin": rng.choice(SKINS),
                   "hair": rng.choice(HAIR)}
        paint = rng.choice(PAINTS)
        colours["paint"], colours["roof"] = paint, shade(paint, 0.85)
        colours["coat"] = rng.choice(COATS.get(kind, ["#888888"]))
        colours["feather"], colours["wing"] = rng.choice(FEATHERS)
        slots = [p["slot"] for p in MODELS[model] if "slot" in p]
        mesh = {"model": model}
        if slots:
            mesh["colors"] = {slot: colours[slot] for slot in dict.fromkeys(slots)}
        return mesh

    def put(self, kind, x, z, y=None, path=None, yaw=0):
        """A member of the cast centred at (x, z); with a path it moves (a kinematic body)."""
        k = KINDS[kind]
        o = {"name": self.name(kind), "tag": kind, "position": [r2(x), r2(k["y"] if y is None else y), r2(z)],
             "scale": k["size"]}
        if yaw:
            o["rotation"] = [0, yaw, 0]
        o["mesh"] = self.look(kind)
        body = {"kind": "kinematic" if path else "static"}
        body.update(k["body"])
        if body["shape"] == "box":
            del body["shape"]
        o["body"] = body
        if path:
            o["behaviours"] = {"PathMovement": path}
        self.objects.append(o)
        return o

    def coin(self, x, z, y=0.9):
        self.coins += 1
        self.objects.append({
            "name": f"Coin{self.coins}", "position": [r2(x), y, r2(z)], "scale": [0.9, 0.9, 0.9],
            "mesh": {"model": "Coin"},
            "body": {"kind": "static", "trigger": True},
            "behaviours": {"CoinPickup": {"playerCollision": "Player"}, "Spin": {"degreesPerSecond": 200}}})

    def coin_line(self, x0, z0, x1, z1, n):
        for i in range(n):
            t = i / max(1, n - 1)
            self.coin(x0 + (x1 - x0) * t, z0 + (z1 - z0) * t)

    def wall(self, name, x, z0, z1, width=0.5, yaw=0, height=1.0, length=None):
        length = z1 - z0 if length is None else length
        o = {"name": name, "tag": "Border", "position": [r2(x), height / 2, r2((z0 + z1) / 2)],
             "scale": [width, height, r2(length)], "mesh": {"shape": "cube", "color": self.c["wall"]},
             "body": {"kind": "static"}}
        if yaw:
            o["rotation"] = [0, r2(yaw), 0]
        self.objects.append(o)

    def road_mark(self, name, x, z):
        """A red cross painted on the road, with a red bar ahead of it: what lies beyond is closed."""
        pieces = [piece("plane", [0, 0, 0], [0.45, 1, 3.0], "#d62828", [0, 40, 0]),
                  piece("plane", [0, 0, 0], [0.45, 1, 3.0], "#d62828", [0, -40, 0]),
                  piece("plane", [0, 0, 2.4], [2.6, 1, 0.45], "#d62828")]
        return {"name": name, "position": [r2(x), 0.02, r2(z)], "mesh": {"visible": False, "pieces": pieces}}

    def parked(self, kinds=None):
        kinds = [k for k in (kinds or self.c["cast"]) if k != "Bird"]
        return self.rng.choice(kinds)

    def reach(self, dz):
        """How far sideways the ball can get in dz of road, with room to spare."""
        return SIDE_SPEED * dz / self.speed * 0.55

    # -- the road's shape ---------------------------------------------------------------------------
    def at(self, z):
        """The road's centre x, height and half width at z."""
        k = self.knots
        if z <= k[0][0]:
            return k[0][1:]
        for (z0, x0, y0, w0), (z1, x1, y1, w1) in zip(k, k[1:]):
            if z <= z1:
                t = (z - z0) / (z1 - z0) if z1 > z0 else 1.0
                return x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, w0 + (w1 - w0) * t
        return k[-1][1:]

    def knot(self, z, x=None, y=None, w=None):
        """The road reaches z with this centre, height and half width (unchanged where not given)."""
        _, x0, y0, w0 = self.knots[-1]
        z0 = self.knots[-1][0]
        if z <= z0 + 1e-6:
            return
        if x is None and y is None and w is None and len(self.knots) > 1:
            # Plain road: the last knot holds on to z.
            self.knots.append((z, x0, y0, w0))
            return
        self.knots.append((r2(z), r2(x0 if x is None else x), r2(y0 if y is None else y), r2(w0 if w is None else w)))

    def shift(self, objects, x, y):
        """Moves objects laid out on a straight road at the origin to where the road is."""
        for o in objects:
            if "position" in o:
                o["position"][0] = r2(o["position"][0] + x)
                o["position"][1] = r2(o["position"][1] + y)

    def max_slope(self):
        """The steepest sideways drift of the road that a player follows at a third of full stick."""
        return SIDE_SPEED / self.speed / 3

    def bend(self, z, previous):
        """The road swings out to one side and back: its centre moves sideways while the ball runs on
        along +z, so the player steers to follow it. It comes back to where it was, so the road between
        sections (where checkpoints stand) and the finish always run straight down the middle."""
        x0, y0, w0 = self.at(z)
        self.knot(z)
        shift = (5 + 5 * self.hard) * self.rng.choice((-1, 1))
        length = round(abs(shift) * math.pi / self.max_slope(), 0)
        steps = max(8, int(length // 7))
        z0 = z + 8
        self.knot(z0)
        for i in range(1, steps + 1):
            t = i / steps
            self.knot(z0 + length * t, x=x0 + shift * (1 - math.cos(2 * math.pi * t)) / 2)
        # Coins on the racing line through the curve (or hugging its inside, for the risk takers).
        for i in range(1, 8):
            t = i / 8
            zz = z0 + length * t
            cx = self.at(zz)[0]
            lean = (HALF_WIDTH - 1.2) * -math.copysign(1, shift) * math.sin(2 * math.pi * t) if self.c["coins"] == "risk" else 0
            self.coin(cx + lean, zz)
        end = z0 + length + 8
        self.knot(end)
        return end, previous

    def hill(self, z, previous):
        """A gentle rise and fall (and in later countries a dip between two crests): grades the ball
        follows, since its vertical speed is reset every step."""
        x0, y0, w0 = self.at(z)
        self.knot(z)
        top = 1.6 + 1.2 * self.hard
        # Eased ramps, a half cosine from one height to the next: the grade grows and shrinks again,
        # steepest (GRADE) halfway, so the ball never meets a kink at a foot or a crest.
        ease = math.pi / 2 / GRADE
        zz = z + 6
        profile = [(top * ease, top), (24, top)]
        if self.hard > 0.3:
            low = top * 0.35
            profile += [((top - low) * ease, low), (10, low), ((top - low) * ease, top), (18, top)]
        profile += [(top * ease, 0.0)]
        crests = []
        for dz, height in profile:
            _, ya, _ = self.at(zz)
            parts = max(1, int(dz // 7)) if height != ya else 1
            for i in range(1, parts + 1):
                t = i / parts
                self.knot(zz + dz * t, y=ya + (height - ya) * (1 - math.cos(math.pi * t)) / 2)
            if height == top and dz < 30:
                crests.append((zz, zz + dz))
            zz += dz
        for a, b in crests:
            n = 3 if self.c["coins"] == "gap" else 4
            side = 0 if self.c["coins"] == "gap" else self.rng.choice((-1, 1)) * (HALF_WIDTH - 1.0)
            for i in range(n):
                cz = a + (b - a) * (i + 0.5) / n
                self.coin(x0 + side, cz, y=0.9 + self.at(cz)[1])
        # On the first crest, a row with a wide gap that shows only once the ball is over the top.
        a, b = crests[0]
        before = len(self.objects)
        gap = 5.0 - 1.2 * self.hard
        centre = self.rng.uniform(-HALF_WIDTH + gap / 2 + 0.5, HALF_WIDTH - gap / 2 - 0.5)
        self.row((a + b) / 2 + 4, centre, gap)
        self.shift(self.objects[before:], x0, top)
        self.knot(zz + 6)
        return zz + 6, centre

    def bridge(self, z, previous):
        """A narrow bridge over a drop: the walls close in, end, and leaving the road is a fall."""
        x0, y0, w0 = self.at(z)
        half = 2.7 - 0.8 * self.hard
        funnel = 20.0
        span = 60 + 50 * self.hard
        self.knot(z)
        self.knot(z + 6)
        self.knot(z + 6 + funnel, w=half)
        a, b = z + 6 + funnel, z + 6 + funnel + span
        self.knot(b)
        self.knot(b + funnel, w=HALF_WIDTH)
        for side in (-1, 1):
            self.walls.append((side, a + 2, b - 2))
        self.chasm(x0, a + 2, b - 2, half)
        n = int(span // 10)
        for i in range(n):
            cz = a + 6 + (span - 12) * i / max(1, n - 1)
            lean = 0 if self.c["coins"] == "gap" else (half - 0.6) * (1 if i % 4 < 2 else -1)
            self.coin(x0 + lean, cz)
        # In later countries someone paces from one side of the bridge towards its middle and back:
        # slip past on the far side, or behind them. They turn back short of the middle on a bridge
        # too narrow to leave the ball a clear lane there, so that the far side is always open.
        if self.hard > 0.45:
            kind = self.narrow()
            w = KINDS[kind]["size"][2]  # walking across, it faces along x: its length lies across
            side = self.rng.choice((-1, 1))
            start = half - w / 2 - 0.1
            turn = max(0.0, BRIDGE_LANE - half + w / 2)
            path = {"points": [[r2(-side * (start - turn)), 0, 0]], "period": r2(4.5 - 1.0 * self.hard),
                    "phase": r2(self.rng.random())}
            # With no room to pace, they stand at the side.
            self.put(kind, x0 + side * start, (a + b) / 2, path=path if start - turn > 0.3 else None)
        end = b + funnel + 6
        self.knot(end)
        return end, 0.0

    def chasm(self, x, z0, z1, half):
        """What a bridge spans, drawn so that a player reads a fall: the land ends in cliffs on
        either side of a gorge with water far below, and the deck stands on piers with its edges
        marked. Only the deck is solid; the rest is one shared mesh of plain pieces."""
        c = self.c
        self.gorges.append((x, z0, z1))
        length = z1 - z0
        rock, floor = shade(c["terrain"], 0.62), c.get("depths", "#1d4e6b")
        top, bottom = LAND, LAND - GORGE_DEPTH
        tall = top - bottom
        pieces = [
            # The far cliff, facing the player; the near one, seen as the road leaves it; the sides.
            piece("cube", [0, (top + bottom) / 2, length / 2 + 1], [2 * GORGE_HALF + 2, tall, 2], shade(rock, 0.9)),
            piece("cube", [0, (top + bottom) / 2, -length / 2 - 1], [2 * GORGE_HALF + 2, tall, 2], rock),
            piece("cube", [-GORGE_HALF - 1, (top + bottom) / 2, 0], [2, tall, length], shade(rock, 0.8)),
            piece("cube", [GORGE_HALF + 1, (top + bottom) / 2, 0], [2, tall, length], shade(rock, 0.8)),
            # The water at the bottom, and a paler line where it meets the cliffs.
            piece("plane", [0, bottom + 1.5, 0], [2 * GORGE_HALF, 1, length], floor),
        ]
        # The deck's sides, in the walls' colour, and a white line along each edge of its top.
        for side in (-1, 1):
            pieces.append(piece("cube", [side * (half + 0.12), -0.5, 0], [0.24, 1.1, length + 4], c["wall"]))
            pieces.append(piece("plane", [side * (half - 0.15), 0.03, 0], [0.3, 1, length + 4], "#ffffff"))
        # Piers from the deck down into the water.
        piers = max(2, int(length // 18))
        for i in range(piers):
            pz = -length / 2 + length * (i + 0.5) / piers
            pieces.append(piece("cube", [0, (-1 + bottom + 1.5) / 2, pz], [1.4, -1 - bottom - 1.5, 1.4],
                                shade(c["wall"], 0.7)))
        self.objects.append({"name": self.name("Gorge"), "position": [r2(x), 0, r2((z0 + z1) / 2)],
                             "mesh": {"visible": False, "pieces": pieces}})

    def fork(self, z, previous):
        """The road splits round a long island and joins again: one side is clear, the other holds
        the coins and a few people to slip past."""
        x0, y0, w0 = self.at(z)
        wide = 11.0
        island = 3.5
        splay = 24.0
        length = 80 + 40 * self.hard
        self.knot(z)
        self.knot(z + 6)
        a = z + 6 + splay
        self.knot(a, w=wide)
        b = a + length
        self.knot(b)
        self.knot(b + splay, w=HALF_WIDTH)
        nose = 12.0
        tip = a - 4
        o = self.put("Obstacle", x0, tip - 0.4)
        o["scale"] = [0.6, 1.4, 0.6]
        o["body"]["size"] = [0.6, 1.4, 0.6]
        o["mesh"] = {"model": "Bollard"}
        n = self.name("Island")
        yaw = math.degrees(math.atan2(island, nose))
        length_nose = math.hypot(island, nose)
        for side in (-1, 1):
            self.wall(n + ("NoseLeft" if side < 0 else "NoseRight"), x0 + side * island / 2, tip,
                      tip + nose, yaw=side * yaw, length=length_nose)
            self.wall(n + ("TailLeft" if side < 0 else "TailRight"), x0 + side * island / 2, b + 4 - nose,
                      b + 4, yaw=-side * yaw, length=length_nose)
        self.wall(n, x0, tip + nose, b + 4 - nose, width=2 * island)
        coins = self.rng.choice((-1, 1))
        lane = (island + wide) / 2
        zz = tip + nose + 8
        side = 1
        while zz < b + 4 - nose - 8:
            self.coin(x0 + coins * lane, zz)
            if self.hard > 0.2 and int(zz) % 3 == 0:
                kind = self.narrow()
                self.put(kind, x0 + coins * (lane + side * 2.2), zz + 3)
                side = -side
            zz += 7 - 2 * self.hard
        end = b + splay + 6
        self.knot(end)
        return end, 0.0

    def chicane(self, z, previous):
        """Walls jut in from alternate sides: a tight left and right through a narrowing road."""
        x0, y0, w0 = self.at(z)
        self.knot(z)
        n = 3 + round(2 * self.hard)
        depth = 4.5 + 1.5 * self.hard
        ramp = 9.0
        straight = 14.0
        gap = max(6.0, 2 * depth / SIDE_SPEED * self.speed - 2 * ramp + 8)
        side = 1 if previous < 0 else -1
        zz = z + 12
        before = len(self.objects)
        for i in range(n):
            edge = side * HALF_WIDTH
            inner = side * (HALF_WIDTH - depth)
            yaw = math.degrees(math.atan2(depth, ramp)) * -side
            ln = math.hypot(depth, ramp)
            nm = self.name("Chicane")
            self.wall(nm + "In", (edge + inner) / 2, zz, zz + ramp, yaw=yaw, length=ln)
            self.wall(nm, inner + side * (depth / 2), zz + ramp, zz + ramp + straight, width=depth)
            self.wall(nm + "Out", (edge + inner) / 2, zz + ramp + straight, zz + 2 * ramp + straight, yaw=-yaw,
                      length=ln)
            free = (inner - side * HALF_WIDTH) / 2
            self.coin_line(free, zz + ramp, free, zz + ramp + straight, 3)
            zz += 2 * ramp + straight + gap
            side = -side
        self.shift(self.objects[before:], x0, y0)
        self.knot(zz + 4)
        return zz + 4, -side * HALF_WIDTH / 2

    # -- sections ----------------------------------------------------------------------------------
    def row(self, z, gap_centre, gap_width, left=-HALF_WIDTH, right=HALF_WIDTH, kinds=None):
        """Parked obstacles from wall to wall but for one gap."""
        x = left
        while x < right:
            kind = self.parked(kinds)
            width = KINDS[kind]["size"][0]
            if x + width > right:
                # Fill the last stretch with something narrow if it would leave a hole the ball fits.
                if right - x > 2 * BALL + 0.2:
                    kind = self.narrow()
                    width = KINDS[kind]["size"][0]
                    if x + width > right:
                        break
                else:
                    break
            if x + width <= gap_centre - gap_width / 2 or x >= gap_centre + gap_width / 2:
                self.put(kind, x + width / 2, z + self.rng.uniform(-0.8, 0.8))
                x += width + self.rng.uniform(0.1, 0.5)
            else:
                x = gap_centre + gap_width / 2 + 0.05

    def rows(self, z, previous):
        n = 4 + round(3 * self.hard)
        spacing = (24 - 7 * self.hard, 32 - 8 * self.hard)
        width = (3.7 - 0.8 * self.hard, 5.0 - 1.0 * self.hard)
        centre = previous
        for i in range(n):
            gap = self.rng.uniform(*width)
            dz = self.rng.uniform(*spacing) if i else 18
            low = max(-HALF_WIDTH + gap / 2, centre - self.reach(dz))
            high = min(HALF_WIDTH - gap / 2, centre + self.reach(dz))
            centre = self.rng.uniform(low, high)
            z += dz
            self.row(z, centre, gap)
            if self.c["coins"] == "gap":
                self.coin_line(centre, z - 9, centre, z, 4)
            else:
                # Risky coins sit close beside the gap's edge, not on the easy line through it.
                edge = centre + (gap / 2 - 0.6) * self.rng.choice((-1, 1))
                self.coin_line(edge, z - 4, edge, z, 3)
        return z + 6, centre

    def slalom(self, z, previous):
        """Blocks from alternate walls past the middle: the ball weaves."""
        n = 5 + round(3 * self.hard)
        reach_in = 1.0 + 1.5 * self.hard  # how far past the middle each block reaches
        # From clearing one block's tip to clearing the next one's on the other side, at 0.6 of
        # full stick, plus the depth of a block.
        shift = 2 * reach_in + 2 * BALL + 0.4
        spacing = max(24 - 6 * self.hard, shift / SIDE_SPEED * self.speed / 0.6 + 4)
        side = 1 if previous < 0 else -1
        for i in range(n):
            z += spacing
            if side < 0:
                left, right = -HALF_WIDTH, reach_in
            else:
                left, right = -reach_in, HALF_WIDTH
            x = left
            while x < right - 0.5:
                kind = self.parked([k for k in self.c["cast"] if k != "Car"])
                w = KINDS[kind]["size"][0]
                w = min(w, right - x)
                if kind in ("Obstacle", "Car") and w < KINDS[kind]["size"][0]:
                    kind = self.narrow()
                    w = KINDS[kind]["size"][0]
                self.put(kind, x + w / 2, z)
                x += w + 0.15
            free = (reach_in + HALF_WIDTH) / 2 * -side
            if self.c["coins"] == "gap":
                self.coin_line(free, z - 3, free, z + 3, 3)
            else:
                self.coin(-side * (reach_in + 0.8), z - 1.2)
            side = -side
        return z + 10, -side * (reach_in + HALF_WIDTH) / 2

    def lanes(self, z, previous):
        """Walls split the road into lanes; a bollard heads each wall. In harder countries a lane is
        blocked further on, so the player must look ahead to choose."""
        length = 90 + 40 * self.hard
        count = 1 if self.hard < 0.45 else 2
        xs = [0.0] if count == 1 else [-2.0, 2.0]
        z0 = z + 14
        edges = [-HALF_WIDTH] + xs + [HALF_WIDTH]
        lanes = [(edges[i] + (0.25 if i else 0), edges[i + 1] - (0.25 if i + 1 < len(edges) - 1 else 0))
                 for i in range(len(edges) - 1)]
        for x in xs:
            self.wall(f"Divider{len(self.dividers) + 1}", x, z0, z0 + length, width=0.4)
            self.dividers.append(x)
            o = self.put("Obstacle", x, z0 - 0.2)
            o["scale"] = [0.6, 1.4, 0.6]
            o["body"]["size"] = [0.6, 1.4, 0.6]
            o["mesh"] = {"model": "Bollard"}
        # In harder countries the lane the ball comes in on is blocked (of two as near, the draw
        # picks), the further past the bollards the harder the country: the player must see the
        # block from before the bollards to change lanes in time.
        draw = self.rng.randrange(len(lanes)) if self.hard > 0.3 else 0
        nearest = sorted(range(len(lanes)), key=lambda i: abs((lanes[i][0] + lanes[i][1]) / 2 - previous))
        ties = [i for i in nearest
                if abs((lanes[i][0] + lanes[i][1]) / 2 - previous)
                < abs((lanes[nearest[0]][0] + lanes[nearest[0]][1]) / 2 - previous) + 0.5]
        blocked = {ties[draw % len(ties)]} if self.hard > 0.3 else set()
        block_at = z0 + 4 + 34 * max(0.0, self.hard - 0.35)
        if self.hard >= 0.75 and len(lanes) > 2:
            # The last countries block every lane but one, not the nearest: find it and get there.
            others = [i for i in range(len(lanes)) if i not in blocked]
            blocked = set(range(len(lanes))) - {others[draw % len(others)]}
            block_at = z0 + 4 + 24 * (self.hard - 0.35)
        best = None
        for i, (a, b) in enumerate(lanes):
            zz = z0 + 12
            side = self.rng.choice((-1, 1))
            width = b - a
            while zz < z0 + length - 12:
                # One narrow obstacle against one side of the lane: the ball slips past it.
                kind = self.narrow()
                w = KINDS[kind]["size"][0]
                x = a + w / 2 + 0.1 if side < 0 else b - w / 2 - 0.1
                if width - w > 2 * BALL + 1.2:
                    self.put(kind, x, zz)
                side = -side
                zz += 16 - 4 * self.hard
            if i in blocked:
                self.row(block_at, 99, 0, a, b)
                # Painted on the road well before the bollards: this lane is closed further on.
                for mz in (z0 - 30, z0 - 18):
                    self.objects.append(self.road_mark(f"LaneClosed{len(self.dividers)}{i}{int(mz)}", (a + b) / 2, mz))
            elif best is None or abs((a + b) / 2 - previous) < abs(best - previous):
                best = (a + b) / 2
            if i not in blocked:
                self.coin_line((a + b) / 2, z0 + 6, (a + b) / 2, z0 + 14, 3)
        return z0 + length + 4, best if best is not None else 0.0

    def narrows(self, z, previous):
        """The walls close in to a narrow road and open out again."""
        inner = 3.2 - 0.6 * self.hard
        funnel = 22.0
        straight = 60 + 30 * self.hard
        z0 = z + 10
        for side in (-1, 1):
            dx = HALF_WIDTH - inner
            yaw = math.degrees(math.atan2(dx, funnel)) * side
            length = math.hypot(dx, funnel)
            x = side * (HALF_WIDTH + inner) / 2 + side * 0.25
            n = self.name("Narrows")
            self.wall(n + "In", x, z0 + funnel / 2 - length / 2, z0 + funnel / 2 + length / 2, yaw=yaw)
            self.wall(n, side * (inner + 0.25), z0 + funnel, z0 + funnel + straight)
            self.wall(n + "Out", x, z0 + funnel + straight + funnel / 2 - length / 2,
                      z0 + funnel + straight + funnel / 2 + length / 2, yaw=-yaw)
        zz = z0 + funnel + 12
        side = self.rng.choice((-1, 1))
        kind = self.narrow()
        while zz < z0 + funnel + straight - 8:
            x = side * (inner - 0.6)
            self.put(kind, x, zz)
            if self.c["coins"] == "risk":
                self.coin(x - side * 1.3, zz - 0.4)
            side = -side
            zz += 14 - 3 * self.hard
        if self.c["coins"] == "gap":
            self.coin_line(0, z0 + 4, 0, z0 + funnel, 5)
        return z0 + 2 * funnel + straight + 4, 0.0

    def movers_of(self, wanted):
        """The members of this country's cast that can do what is wanted: never one from elsewhere."""
        kinds = [k for k in self.c["cast"] if k in wanted]
        assert kinds, f"{self.c['name']}: no one in the cast can be one of {wanted}"
        return kinds

    def narrow(self):
        """The narrowest member of this country's cast who stands on the road (a person where there
        are people): for a tight spot, never an animal from another landscape."""
        standing = [k for k in self.c["cast"] if k not in ("Bird", "Car", "Obstacle")]
        assert standing, f"{self.c['name']}: no one in the cast stands on the road"
        return min(standing, key=lambda k: KINDS[k]["size"][0])

    def herd(self, z, previous):
        """Animals (or people) walking across the road and back, turning short of the walls."""
        kinds = self.movers_of(["Sheep", "Horse", "Elephant", "Penguin", "Lion", "Man"])
        n = 5 + round(5 * self.hard)
        zz = z + 16
        for i in range(n):
            kind = self.rng.choice(kinds)
            speed = self.rng.uniform(2.5, 3.5 + 2 * self.hard)
            # From beside one wall to beside the other and back: it turns short of the walls.
            span = 2 * (HALF_WIDTH - KINDS[kind]["size"][2] / 2 - WALL_GAP)
            start = r2(-span / 2 if self.rng.random() < 0.5 else span / 2)
            self.put(kind, start, zz, path={"points": [[r2(-2 * start), 0, 0]], "period": r2(2 * span / speed),
                                            "phase": r2(self.rng.random())})
            zz += self.rng.uniform(9 - 2 * self.hard, 13 - 3 * self.hard)
        if self.c["coins"] == "risk":
            self.coin_line(0, z + 14, 0, zz - 6, 5)
        else:
            self.coin_line(previous, z + 4, previous, z + 12, 3)
        return zz + 4, previous

    def traffic(self, z, previous):
        """Cars crossing the road from wall to wall and back, one lane after another, each setting off
        from alternate sides."""
        lanes = 3 + round(2 * self.hard)
        zz = z + 18
        # A car's length lies across the road: it turns back that far, and a little, short of a wall.
        span = 2 * (HALF_WIDTH - KINDS["Car"]["size"][2] / 2 - WALL_GAP)
        for i in range(lanes):
            direction = 1 if i % 2 == 0 else -1
            speed = self.rng.uniform(6 + 2 * self.hard, 8 + 2.5 * self.hard)
            self.put("Car", r2(-direction * span / 2), zz,
                     path={"points": [[r2(direction * span), 0, 0]], "period": r2(2 * span / speed),
                           "phase": r2(self.rng.random())})
            if self.c["coins"] == "risk":
                self.coin(self.rng.uniform(-4, 4), zz)
            zz += self.rng.uniform(24 - 3 * self.hard, 30 - 4 * self.hard)
        return zz, previous

    def birds(self, z, previous):
        """Birds swooping down across the road to ball height and up again."""
        n = 5 + round(5 * self.hard)
        zz = z + 16
        for i in range(n):
            direction = self.rng.choice((-1, 1))
            speed = self.rng.uniform(7 + 3 * self.hard, 9 + 5 * self.hard)
            span = 30.0
            high = 6.0
            start = [-direction * span / 2, high]
            self.put("Bird", start[0], zz, y=high,
                     path={"points": [[r2(direction * span / 2), -high + 0.75, 0], [r2(direction * span), 0, 0]],
                           "period": r2(span / speed * 1.1), "phase": r2(self.rng.random()), "wrap": True})
            zz += self.rng.uniform(12 - 3 * self.hard, 16 - 4 * self.hard)
        if self.c["coins"] == "risk":
            self.coin_line(-3, z + 20, 3, zz - 8, 5)
        return zz, previous

    def gaps(self, z, previous):
        """Rows with a block sliding to and fro in their gap: go through when it opens."""
        hard = min(self.hard, 1.0)  # past that the block leaves too short a window to time
        n = 3 + round(3 * hard)
        spacing = 28 - 6 * hard
        for i in range(n):
            z += spacing
            opening = 7.2 - 0.4 * hard  # room beside the block when it is halfway
            centre = self.rng.uniform(-HALF_WIDTH + opening / 2 + 0.5, HALF_WIDTH - opening / 2 - 0.5)
            self.row(z, centre, opening, kinds=["Obstacle"] if "Obstacle" in self.c["cast"] else None)
            block = SLIDER
            travel = opening - block
            o = self.put("Obstacle", centre - travel / 2, z,
                         path={"points": [[r2(travel), 0, 0]], "period": r2(3.6 - 0.6 * hard),
                               "phase": r2(self.rng.random()), "turn": False})
            o["scale"] = [block, 1.4, 0.9]
            o["body"]["size"] = [block, 1.4, 0.9]
            o["mesh"] = {"model": "SlidingBlock"}
            if self.c["coins"] == "risk":
                self.coin(centre, z - 1.5)
        return z + 8, 0.0

    def edge(self, z, previous):
        """A stretch with no wall on one side: obstacles push the ball towards the drop, and coins
        line the very edge."""
        side = self.rng.choice((-1, 1))
        length = 100 + 40 * self.hard
        z0 = z + 8
        self.walls.append((side, z0, z0 + length))
        zz = z0 + 16
        while zz < z0 + length - 10:
            # A block from the walled side leaves a lane of ~4 by the open edge.
            lane = 4.2 - 1.0 * self.hard
            left, right = (-HALF_WIDTH, HALF_WIDTH - lane) if side > 0 else (-HALF_WIDTH + lane, HALF_WIDTH)
            self.row(zz, 99, 0, left, right)
            self.coin(side * (HALF_WIDTH - 0.6), zz - 2)
            zz += 22 - 6 * self.hard
        return z0 + length, side * (HALF_WIDTH - 2)

    # -- the whole level ---------------------------------------------------------------------------
    def build(self):
        c = self.c
        objects = self.objects
        rig = {"prefab": "LevelRig"}
        if c["speed"] != 28:
            rig["overrides"] = {"Player": {"behaviours": {"PlayerMovement": {"forwardForce": c["speed"]}}}}
        objects.append(rig)
        z, centre = START_CLEAR - 18, 0.0
        rests = []
        self.spans = []  # (section, z0, z1): where each section lies, for --sections
        for i, section in enumerate(c["sections"]):
            before = len(self.objects)
            start = z
            x0, y0, _ = self.at(z)
            self.knot(z)
            z, centre = getattr(self, section)(z, centre)
            if section not in SHAPES:
                # Laid out on a straight road at the origin: moved to where the road now runs.
                self.shift(self.objects[before:], x0, y0)
            x0, y0, _ = self.at(z)
            self.knot(z)
            self.spans.append((section, round(start), round(z)))
            rests.append(z + REST / 2)
            if i == 0:  # a line of coins across the road after the first section: a first reward
                for k in range(7):
                    self.coin(x0 - 5.7 + 1.9 * k, z + REST / 2 - 6, y=0.9 + y0)
            z += REST
        length = round(z)
        rests.pop()  # the last rest is the finish's approach
        checkpoints = [min(rests, key=lambda r: abs(r - length * f / 4)) for f in (1, 2, 3)]
        assert len(set(checkpoints)) == 3, f"{c['name']}: too few sections for three checkpoints"
        total = length + RUN_OUT
        middle = (total - 20) / 2

        head = []
        # The land: one plane but where a gorge cuts it, there only beside the gorge.
        land, near, far = [], middle - (total + 420) / 2, middle + (total + 420) / 2
        for gx, g0, g1 in sorted(self.gorges, key=lambda g: g[1]):
            land.append(piece("plane", [0, 0, (near + g0) / 2 - middle], [400, 1, r2(g0 - near)], c["terrain"]))
            for a, b in ((-200, gx - GORGE_HALF), (gx + GORGE_HALF, 200)):
                land.append(piece("plane", [(a + b) / 2, 0, (g0 + g1) / 2 - middle], [r2(b - a), 1, r2(g1 - g0)],
                                  c["terrain"]))
            near = g1
        land.append(piece("plane", [0, 0, (near + far) / 2 - middle], [400, 1, r2(far - near)], c["terrain"]))
        head.append({"name": "Terrain", "position": [0, LAND, middle], "mesh": {"visible": False, "pieces": land}})
        rng = random.Random(7 + self.order)
        props = []
        for pz in range(-10, int(total) + 60, 9):
            for side in (-1, 1):
                if rng.random() < 0.7:
                    cx, _, hw = self.at(pz)
                    x = cx + side * rng.uniform(hw + 4, hw + 30)
                    if any(abs(x - gx) < GORGE_HALF + 3 and g0 - 4 < pz < g1 + 4 for gx, g0, g1 in self.gorges):
                        continue  # nothing stands over the gorge
                    for shape, offset, size, colour in PROPS[c["scenery"]]:
                        props.append(piece(shape, [x + offset[0], offset[1] + LAND, pz - middle + offset[2]], size, colour))
        head.append({"name": "Scenery", "position": [0, 0, middle], "mesh": {"visible": False, "pieces": props}})
        self.knot(total + 20)
        head += self.ground(total)
        self.border_walls(total)
        for i, cz in enumerate(checkpoints, 1):
            objects.append(self.marker(f"CheckPoint{i}", cz, "CheckPoint", {"CheckPoint": {}}))
        objects.append(self.marker("Finish", length, "Finish",
                                   {"EndTrigger": {"gameManager": "GameManager", "playerCollision": "Player"}}))
        environment = {"skyTop": c["sky"][0], "skyHorizon": c["sky"][1], "fogStart": 90, "fogEnd": 320,
                       "sphereShadows": False, "gravity": GRAVITY}
        # The rig first, then the land: objects keep the order the eye builds the scene in.
        return {"environment": environment, "objects": [objects[0]] + head + objects[1:]}, length

    def ground(self, total):
        """The road: one collider of triangles along its knots, drawn as a box under each stretch,
        with the stripes across it."""
        c = self.c
        corners, triangles, pieces, stripes = [], [], [], []
        for z, x, y, w in self.knots:
            corners += [r2(x - w), r2(y), r2(z), r2(x + w), r2(y), r2(z)]
        for i in range(len(self.knots) - 1):
            a = 2 * i
            triangles += [a, a + 2, a + 1, a + 1, a + 2, a + 3]
        for (z0, x0, y0, w0), (z1, x1, y1, w1) in zip(self.knots, self.knots[1:]):
            dz = z1 - z0
            yaw = math.atan2(x1 - x0, dz)
            pitch = -math.atan2(y1 - y0, dz)
            length = math.hypot(math.hypot(dz, x1 - x0), y1 - y0)
            width = (w0 + w1) * math.cos(yaw)
            mid = [(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2]
            # Half the box's depth below the surface, square to it, and a little overlap at the seams.
            down = [0, -0.5 * math.cos(pitch), 0.5 * math.sin(pitch)]
            rotation = [r2(math.degrees(pitch)), r2(math.degrees(yaw)), 0] if (yaw or pitch) else None
            pieces.append(piece("cube", [mid[0] + down[0], mid[1] + down[1], mid[2] + down[2]],
                                [r2(width), 1, r2(length + 0.3)], c["ground"], rotation))
        for sz in range(0, int(total) - 20, 8):
            x, y, w = self.at(sz + 2)
            xa = self.at(sz)[0]
            xb = self.at(sz + 4)[0]
            ya, yb = self.at(sz)[1], self.at(sz + 4)[1]
            yaw = math.atan2(xb - xa, 4)
            pitch = -math.atan2(yb - ya, 4)
            rotation = [r2(math.degrees(pitch)), r2(math.degrees(yaw)), 0] if (abs(yaw) > 1e-4 or abs(pitch) > 1e-4) else None
            stripes.append(piece("plane", [x, y + 0.01, sz + 2], [r2(2 * w * math.cos(yaw)), 1, 4],
                                 shade(c["ground"], 0.93), rotation))
        return [{"name": "Ground", "mesh": {"visible": False, "pieces": pieces},
                 "body": {"kind": "static", "shape": "mesh", "friction": FRICTION, "corners": corners,
                          "triangles": triangles}},
                {"name": "Stripes", "mesh": {"visible": False, "pieces": stripes}}]

    def border_walls(self, total):
        """The walls along both edges of the road, but for the open stretches (an edge, a bridge):
        one box along each stretch between knots, turned and tilted with the road."""
        for side, label in ((-1, "Left"), (1, "Right")):
            opens = sorted((z0, z1) for s, z0, z1 in self.walls if s == side)
            cuts = sorted({k[0] for k in self.knots} | {z for o in opens for z in o} | {-20.0, total})
            n = 0
            for za, zb in zip(cuts, cuts[1:]):
                if za < -20 or zb > total or zb - za < 0.05:
                    continue
                if any(o0 - 1e-6 <= za and zb <= o1 + 1e-6 for o0, o1 in opens):
                    continue
                xa, ya, wa = self.at(za)
                xb, yb, wb = self.at(zb)
                ea, eb = xa + side * wa, xb + side * wb
                dz = zb - za
                yaw = math.atan2(eb - ea, dz)
                pitch = -math.atan2(yb - ya, dz)
                length = math.hypot(math.hypot(dz, eb - ea), yb - ya)
                # The wall stands outside the edge: its inner face on the edge.
                out = side * 0.25 / math.cos(yaw)
                n += 1
                o = {"name": f"Border{label}{n}", "tag": "Border",
                     "position": [r2((ea + eb) / 2 + out), r2((ya + yb) / 2 + 0.5), r2((za + zb) / 2)],
                     "scale": [0.5, 1.0, r2(length + (0.05 if yaw or pitch else 0))],
                     "mesh": {"shape": "cube", "color": self.c["wall"]}, "body": {"kind": "static"}}
                if abs(yaw) > 1e-4 or abs(pitch) > 1e-4:
                    o["rotation"] = [r2(math.degrees(pitch)), r2(math.degrees(yaw)), 0]
                self.objects.append(o)

    def marker(self, name, z, model, behaviours):
        """A trigger across the road, marked by the posts and flags of its model."""
        x, y, _ = self.at(z)
        return {"name": name, "position": [r2(x), r2(BALL + y), r2(z)], "scale": [2 * HALF_WIDTH, 3.0, 1.0],
                "mesh": {"model": model}, "body": {"kind": "static", "trigger": True}, "behaviours": behaviours}


def render(name):
    order = next(i for i, c in enumerate(COUNTRIES) if c["name"] == name)
    scene, length = Course(BY_NAME[name], order).build()
    seconds = length / BY_NAME[name]["speed"]
    assert 30 <= seconds <= 90, f"{name} lasts {seconds:.0f} s"
    # One object a line: small files that still read and diff well.
    lines = ",\n  ".join(json.dumps(o, separators=(",", ":")) for o in scene["objects"])
    return '{"environment": ' + json.dumps(scene["environment"]) + ',\n "objects": [\n  ' + lines + "\n]}\n"


MODELS = models()
# The sections that shape the road itself: they lay out their own objects where the road runs.
SHAPES = {"bend", "hill", "bridge", "fork", "chicane"}


def check_variety():
    """No two countries share a look or a course."""
    for key in ("ground", "sky", "sections"):
        seen = [json.dumps(c[key]) for c in COUNTRIES]
        assert len(set(seen)) == len(seen), f"two countries share a {key}"
    looks = [(c["ground"], c["wall"], c["sky"], c["scenery"]) for c in COUNTRIES]
    assert len(set(looks)) == len(looks)


def main(args):
    check_variety()
    if "--sections" in args:
        for name in [a for a in args if a != "--sections"] or BY_NAME:
            course = Course(BY_NAME[name], COUNTRIES.index(BY_NAME[name]))
            _, length = course.build()
            print(name, length, " ".join(f"{s}:{a}-{b}" for s, a, b in course.spans))
        return
    check = "--check" in args
    names = [a for a in args if a != "--check"]
    stale = []
    # The models every level shares, written whole each time (a handful of small files).
    for model, pieces in MODELS.items():
        out = ROOT / "assets" / "models" / f"{model}.json"
        text = render_model(pieces)
        if check:
            if not out.exists() or out.read_text() != text:
                stale.append(f"models/{model}")
            continue
        out.parent.mkdir(exist_ok=True)
        if not out.exists() or out.read_text() != text:
            out.write_text(text)
            print(f"wrote {out}")
    for name in names or BY_NAME:
        if name not in BY_NAME:
            sys.exit(f"levelgen: no course description for \"{name}\"")
        out = ROOT / "assets" / "scenes" / f"{name}.json"
        text = render(name)
        if check:
            if not out.exists() or out.read_text() != text:
                stale.append(name)
            continue
        out.write_text(text)
        print(f"wrote {out}")
    if stale:
        sys.exit("levelgen: these levels differ from their course descriptions (rerun the generator): "
                 + ", ".join(stale))


if __name__ == "__main__":
    main(sys.argv[1:])
