"""The stones: the cracks of a found secret wall, the heal stone and the grind wheel.

  SecretMC      drawn over a found wall tile of the level's left side: a dark seam splitting
                the tile near its left edge, where the hidden room lies, with cracks running
                off it into the block; everything else clear, so the zone's own wall shows
                through. Its origin is the top-right corner: the game shifts it a tile right
                for a left wall and mirrors it for a right one, and both land it on the tile.
  HeartFadeMC   a standing grey stone with a red heart set in it. "idle" rests; "hit" flares
                white-hot, glows out past the heart and fades back to the resting frame, where
                the game stops it.
  GrindWheelMC  a whetstone wheel on a wooden stand over its trough; each frame turns the
                wheel a notch, and the last frame wraps onto the first.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fx_draw import C, blank, grid, put  # noqa: E402
import sheet  # noqa: E402

# The seam: row by row the columns of the dark gap (from the left edge) and of its lit lip.
SECRET = [
    "..#$............",
    "..#$............",
    ".##$............",
    ".#$.......#$....",
    ".#$......#$.....",
    ".##$....#$......",
    "..##$$$#$.......",
    "..#$....##$.....",
    ".##$......#$....",
    "##$........#$...",
    "#$..............",
    "##$.............",
    ".##$....#$......",
    "..##$$##$.......",
    "..#$............",
    ".##$............",
]


def secret(s):
    clip = s.add_clip("SecretMC")
    keys = {"#": "stone0", "$": "stone3"}
    px = grid(SECRET, keys)
    # The gap itself is darker than any wall: the room behind is unlit.
    for y, row in enumerate(SECRET):
        x = row.find("#")
        if x >= 0 and row[x + 1:x + 2] == "#":
            put(px, x, y, "chaos0")
    clip.frames.append(sheet.Frame(px, origin=(16, 0)))


# The heal stone: a rounded block, lit from the top left, the heart in its middle.
HEAL_STONE = [
    "................",
    ".....oooooo.....",
    "...oo4433333o...",
    "..o443333332o...",
    "..o43333333322o.",
    ".o433333333322o.",
    ".o433333333322o.",
    ".o433333333321o.",
    ".o333333333221o.",
    ".o333333333221o.",
    ".o333333332221o.",
    ".o333333322221o.",
    "o2222222222211o.",
    "o1111111111111oo",
    "o0000000000000oo",
    ".oooooooooooooo.",
]
HEART = [
    ".##.##.",
    "#######",
    "#######",
    ".#####.",
    "..###..",
    "...#...",
]
HEART_AT = (4, 5)  # its top-left cell on the stone


def heart_frame(core, rim, glow=None, shine=True):
    keys = {"o": "stone0", "0": "stone1", "1": "stone1", "2": "stone2", "3": "stone3", "4": "stone4"}
    px = grid(HEAL_STONE, keys)
    cells = {(HEART_AT[0] + x, HEART_AT[1] + y) for y, r in enumerate(HEART)
             for x, ch in enumerate(r) if ch == "#"}
    edge = set()
    for (x, y) in cells:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            if (x + dx, y + dy) not in cells:
                edge.add((x + dx, y + dy))
    if glow:
        # the light spills past the heart onto the stone, a ring one pixel wider each step
        ring = set(edge)
        for _ in range(glow[1]):
            ring |= {(x + dx, y + dy) for (x, y) in ring for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))}
        for (x, y) in ring - cells:
            if HEAL_STONE[y][x] not in ".o":
                put(px, x, y, glow[0])
    for (x, y) in edge:
        if not glow:
            put(px, x, y, "blood0")
    for (x, y) in cells:
        put(px, x, y, rim if (x, y + 1) not in cells or (x + 1, y) not in cells else core)
    if shine:
        put(px, HEART_AT[0] + 1, HEART_AT[1] + 1, "white")
    return px


def heal_stone(s):
    clip = s.add_clip("HeartFadeMC")
    rest = heart_frame("blood1", "blood0")
    clip.frames.append(sheet.Frame(rest, label="idle"))
    steps = [
        (heart_frame("white", "rust2", ("blood1", 1)), 2, "hit"),
        (heart_frame("rust2", "blood1", ("blood1", 1)), 2, None),
        (heart_frame("rust2", "blood1", ("blood0", 1)), 3, None),
        (heart_frame("blood1", "blood1", ("blood0", 0)), 3, None),
        (rest, 1, None),  # back at rest; the game stops the clip here
    ]
    for px, hold, label in steps:
        clip.frames.append(sheet.Frame(px, hold=hold, label=label))


WHEEL_FRAMES = 4
NOTCHES = 4  # grooves around the wheel; a frame turns it a quarter of their spacing


def wheel_frame(turn):
    px = blank(16, 16)
    # the stand: two posts up to the axle, a trough of water across their feet
    for y in range(7, 14):
        put(px, 2, y, "rock0")
        put(px, 3, y, "rock2")
        put(px, 12, y, "rock1")
        put(px, 13, y, "rock0")
    for x in range(1, 15):
        put(px, x, 13, "rock0")
        put(px, x, 15, "rock0")
        put(px, x, 14, "rock2" if x < 8 else "rock1")
    put(px, 0, 14, "rock0")
    put(px, 15, 14, "rock0")
    for x in range(4, 12):
        put(px, x, 13, "water1")
    put(px, 4, 13, "water0")
    put(px, 11, 13, "water0")
    # the crossbar the axle rests on
    for x in range(3, 13):
        put(px, x, 8, "rock1")
    # the wheel: a disc on the axle, its grooves turning with it
    cx, cy, r = 7.5, 7.5, 5.5
    angle0 = turn * (2 * math.pi / NOTCHES) / WHEEL_FRAMES
    for y in range(16):
        for x in range(16):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            if d > r:
                continue
            lit = dx + dy
            if d > r - 1.0:
                colour = "stone0"
            elif d > r - 2.0 and lit < -3:
                colour = "stone4"  # the lit edge of the rim
            else:
                colour = "stone3" if lit < -1.5 else ("stone2" if lit < 3.0 else "stone1")
            a = (math.atan2(dy, dx) - angle0) % (2 * math.pi / NOTCHES)
            if a < 0.5 and 1.5 < d <= r - 1.0:
                colour = "stone1" if lit < 3.0 else "stone0"
            px[y][x] = C(colour)
    # the axle pin, bright iron
    put(px, 7, 7, "stone4")
    put(px, 8, 8, "stone0")
    return px


def grind_wheel(s):
    clip = s.add_clip("GrindWheelMC")
    for f in range(WHEEL_FRAMES):
        clip.frames.append(sheet.Frame(wheel_frame(f)))


def sheets():
    s = sheet.Sheet("stones", source="tools/sprites/stones.py")
    secret(s)
    heal_stone(s)
    grind_wheel(s)
    return [s]

