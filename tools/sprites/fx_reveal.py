"""Small one-shot effects of the renderer: finds, gas and the underworld's stars.

TrapRevealMC plays on the tile above a trap the rogue has found, on its centre: a red warning
mark that pops up inside a ring of gold sparks flung outward. SecretRevealLeftMC plays against
the face of a secret wall opened on the level's left side (the face is its left edge, it lies one
tile right of the wall); SecretRevealRightMC is its mirror for the right side. Both are a puff
of dust bursting from the split face and rolling out, with chips of the wall flung out and
falling. RedRingMC is one puff of trap gas, drawn at half alpha, widening and thinning out from
its centre. NovaMC is a star of the underworld's sky:
the scenery starts each at a random frame and loops it, so it swells to a four-point twinkle and
back to a dim dot.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fx_draw import CLEAR, C, blank, put, two_sided  # noqa: E402
import sheet  # noqa: E402


MARK = ["#", "#", "#", ".", "#"]  # the warning mark, 5 high


def trap_reveal(s):
    clip = s.add_clip("TrapRevealMC")
    size, c = 9, 4
    for f in range(6):
        px = blank(size, size)
        # sparks: four diagonal and four straight, flung out one pixel a frame
        r = 1 + f
        if f < 5:
            spark = "white" if f < 2 else ("gold2" if f < 4 else "gold1")
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                put(px, c + dx * r, c + dy * r, spark)
            if f >= 1:
                d = max(1, (r * 7) // 10)
                for dx, dy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
                    put(px, c + dx * d, c + dy * d, "gold1" if f < 4 else "gold0")
        # the mark rises into place on the first frames and holds, outlined in dark blood
        if f >= 1:
            top = c - 2 + max(0, 2 - f)
            mark = {(c, top + y) for y, ch in enumerate(MARK) if ch == "#"}
            for (x, y) in mark:
                for dx, dy in ((1, 0), (-1, 0), (0, -1), (0, 1)):
                    if (x + dx, y + dy) not in mark:
                        put(px, x + dx, y + dy, "blood0")
            for (x, y) in mark:
                put(px, x, y, "white" if (f == 1 or y == top) else "blood1")
        clip.frames.append(sheet.Frame(px, origin=(c, c), hold=2 if f < 5 else 3))


def red_ring(s):
    """A ring of gas that widens from a dot and breaks up; drawn at half alpha by the renderer."""
    clip = s.add_clip("RedRingMC")
    size = 16
    for f in range(8):
        px = blank(size, size)
        r = 1.2 + f * 0.9
        thick = 1.6 if f < 5 else 1.1
        for y in range(size):
            for x in range(size):
                d = math.hypot(x + 0.5 - 8, y + 0.5 - 8)
                if abs(d - r) <= thick / 2 + 0.25:
                    # the ring breaks into arcs as it thins: gaps turn with the frames
                    a = math.atan2(y + 0.5 - 8, x + 0.5 - 8)
                    if f >= 5 and math.sin(a * 3 + f) < -0.3:
                        continue
                    lit = (x + y) < 15  # upper left half of the ring catches the light
                    px[y][x] = C(("rust2" if lit else "blood1") if f < 5 else ("blood1" if lit else "blood0"))
        clip.frames.append(sheet.Frame(px, origin=(8, 8), hold=2))


def secret_left(f):
    """Frame f against a face on the left edge: a puff of dust bursts from the split face and
    rolls out and down, thinning as it goes, while chips of the wall are flung out and fall."""
    w, h = 8, 16
    px = blank(w, h)
    if f == 0:
        for y in range(1, h - 1, 2):
            put(px, 0, y, "stone4")
    # dust clumps: (row, how far each travels a frame); they swell and settle as they go
    shades = [("bone2", "stone3"), ("bone1", "stone3"), ("bone1", "stone2"), ("stone3", "stone2"),
              ("stone2", "stone1"), ("stone1", None)][f]
    for i, (cy, speed) in enumerate(((2, 1.0), (6, 1.4), (10, 1.1), (13, 0.8))):
        x = 1 + int(f * speed)
        y = cy + f // 2
        r = 1 if f < 2 else 2
        for dy in range(-r + 1, r):
            for dx in range(-r + 1, r + (1 if f >= 3 else 0)):
                if abs(dx) + abs(dy) >= r + (1 if f >= 3 else 0):
                    continue
                lit = dx + dy < 0
                colour = shades[0] if lit else shades[1]
                if colour:
                    put(px, x + dx, y + dy, colour)
    # chips: flung out from the face and falling
    for i, (cx, cy, vx) in enumerate(((0, 3, 2), (0, 8, 1), (0, 12, 2))):
        age = f - i // 2
        if age < 0:
            continue
        x = cx + vx * age
        y = cy + age * (age + 1) // 2
        if x < w - 1 and y < h - 1:
            put(px, x, y, "stone4")
            put(px, x + 1, y, "stone3")
            put(px, x, y + 1, "stone2")
            put(px, x + 1, y + 1, "stone0")
    return px


def secret_reveals(s):
    two_sided(s, "SecretRevealLeftMC", "SecretRevealRightMC", [secret_left(f) for f in range(6)],
              hold=2)


NOVA = [
    # a dim dot, a bright dot, a cross, the full twinkle, a cross, a bright dot
    [".....", ".....", "..d..", ".....", "....."],
    [".....", ".....", "..b..", ".....", "....."],
    [".....", "..d..", ".dwd.", "..d..", "....."],
    ["..d..", "..b..", "dbwbd", "..b..", "..d.."],
    [".....", "..d..", ".dwd.", "..d..", "....."],
    [".....", ".....", "..w..", ".....", "....."],
]


def nova(s):
    clip = s.add_clip("NovaMC")
    keys = {"d": "stone3", "b": "stone4", "w": "white"}
    holds = [8, 3, 2, 3, 2, 3]
    for rows, hold in zip(NOVA, holds):
        px = [[C(keys[ch]) if ch in keys else CLEAR for ch in row] for row in rows]
        clip.frames.append(sheet.Frame(px, origin=(2, 2), hold=hold))


def sheets():
    s = sheet.Sheet("fx_reveal", source="tools/sprites/fx_reveal.py")
    trap_reveal(s)
    red_ring(s)
    secret_reveals(s)
    nova(s)
    return [s]
