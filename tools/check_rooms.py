#!/usr/bin/env python3
"""Checks that the engine's rooms, and the game's, include each other one way only.

Each room of platform/ may include its own headers and those of the rooms below it in ROOMS, and
nothing else; the game may include the engine, the engine never the game. Each room of game/ may
include its own headers and those of the rooms below it in GAME_ROOMS (the files at the top of
game/ install the game and may include any room), and the model's private headers are included by
the model alone. Prints one line per include that goes the wrong way and exits 1; exits 0 when
every include is in order.

    python3 tools/check_rooms.py [--root DIR]
"""
import argparse
import pathlib
import re
import sys

# Each room and the rooms it builds on. Lowest first: draw data, then the services, then core,
# which ties them into scenes, then what works on scenes.
ROOMS = {
    "base": [],  # the log and text made safe to print: what every room may need, linked alone
    "draw": ["base"],  # header-only: what one drawn frame holds, the canvas and the screen
    "physics": ["base"],
    "audio": ["base"],
    "prefs": ["base"],
    "ui": ["base", "draw"],  # elements, layout, pointer routing; sees objects only as UiOwner/UiLayer
    "core": ["base", "draw", "ui", "physics", "audio", "prefs"],
    "render": ["base", "draw", "ui", "core"],
    "ads": ["base", "draw", "core"],
    "app": ["base", "draw", "ui", "physics", "audio", "prefs", "core", "render", "ads"],
}
# Headers any room may include (the log, and text made safe to print). They include no engine
# header themselves (checked below), so they close no loop.
OPEN_TO_ALL = {"platform/base/log.h", "platform/base/printable.h"}

# The game's rooms: the model (every owner of state that outlives a scene), the flow (the exit
# table, leaving a screen and the fader), the behaviours of the run, the shop, progression (the
# finish line sits in the run) and the adverts, and on top the screens.
GAME_ROOMS = {
    "model": [],
    "flow": ["model"],
    "run": ["model", "flow"],
    "progression": ["model", "flow", "run"],
    "shop": ["model", "flow"],
    "ads": ["model", "flow"],
    "screens": ["model", "flow", "run", "progression", "shop", "ads"],
}
# Headers of the model that no other room includes: the variables themselves and the mirror rule.
# Every other room reads and writes them through the owners' verbs.
MODEL_PRIVATE = {"game/model/cross_scene_state.h", "game/model/mirror.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = {".h", ".hpp", ".cpp", ".cc"}


def includes(path):
    for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield number, m.group(1)


def table_is_one_way(rooms):
    """The table itself has no loop: a room never builds, through others, on itself."""
    done, visiting = set(), set()

    def visit(room, trail):
        if room in done:
            return None
        if room in visiting:
            return trail + [room]
        visiting.add(room)
        for below in rooms[room]:
            loop = visit(below, trail + [room])
            if loop:
                return loop
        visiting.discard(room)
        done.add(room)
        return None

    for room in rooms:
        loop = visit(room, [])
        if loop:
            return " -> ".join(loop)
    return None


def check(root):
    faults = []
    for name, rooms in (("room", ROOMS), ("game's room", GAME_ROOMS)):
        loop = table_is_one_way(rooms)
        if loop:
            faults.append(f"tools/check_rooms.py: the {name} table loops: {loop}")
    platform = root / "platform"
    for path in sorted(platform.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        rel = path.relative_to(root).as_posix()
        room = path.relative_to(platform).parts[0]
        if room not in ROOMS:
            faults.append(f"{rel}: room \"{room}\" is not in the table of tools/check_rooms.py")
            continue
        allowed = [room] + ROOMS[room]
        for number, header in includes(path):
            where = f"{rel}:{number}"
            if header.startswith("game/"):
                faults.append(f"{where}: the engine never includes the game ({header})")
                continue
            if not header.startswith("platform/"):
                faults.append(f"{where}: engine headers are included from the root, as \"platform/...\" ({header})")
                continue
            target = header.split("/")[1]
            if target in allowed:
                continue
            below = ", ".join(ROOMS[room]) or "nothing"
            faults.append(f"{where}: {room} may not include {header} ({room} builds on {below})")
    faults += check_game(root)
    return faults


def check_game(root):
    faults = []
    game = root / "game"
    if not game.is_dir():
        return faults
    for path in sorted(game.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        rel = path.relative_to(root).as_posix()
        parts = path.relative_to(game).parts
        room = parts[0] if len(parts) > 1 else None  # None: the top of game/, which installs it
        if room is not None and room not in GAME_ROOMS:
            faults.append(f"{rel}: room \"{room}\" is not in the game's table of tools/check_rooms.py")
            continue
        for number, header in includes(path):
            where = f"{rel}:{number}"
            if not header.startswith("game/"):
                continue
            if header in MODEL_PRIVATE and room != "model":
                faults.append(f"{where}: only the model includes {header}; use the owners' verbs")
                continue
            target = header.split("/")[1] if header.count("/") > 1 else None
            if room is None or target == room:
                continue
            if target is None:
                faults.append(f"{where}: {room} may not include {header}, which installs the game")
                continue
            if target in GAME_ROOMS[room]:
                continue
            below = ", ".join(GAME_ROOMS[room]) or "nothing"
            faults.append(f"{where}: {room} may not include {header} ({room} builds on {below})")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = pathlib.Path(__file__).resolve().parent.parent
    parser.add_argument("--root", type=pathlib.Path, default=here, help="the source tree (default: this one)")
    args = parser.parse_args()
    if not (args.root / "platform").is_dir():
        print(f"{args.root}: no platform/ folder here", file=sys.stderr)
        return 2
    faults = check(args.root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) go the wrong way")
        return 1
    print("every include goes one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
